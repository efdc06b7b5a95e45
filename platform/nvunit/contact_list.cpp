/*
 * Builds a flat contact tree in one vector, the root at index 0 and the contacts after it. A walk
 * passes each returned node back in as `previous`, and the node's stored index leads to its
 * successor.
 */
#include "nvunit/contact_list.h"

namespace nvunit {

class ContactList::Node final : public TamselUNIT::CTSTree {
 public:
  Node(ContactList& list, std::size_t index, const Contact& contact)
      : list_(list), index_(index), contact_(contact) {
    // These pointers lead into this node's own `contact_` strings, so a copied node would point
    // into the original; that is why copying is deleted.
    info_ = {contact_.uid.c_str(), contact_.displayName.c_str(), contact_.relation1,
             contact_.relation2};
  }
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  // Every node walks the whole list: from the first node when `previous`
  // is none, else from the one after it. A node of another list ends the walk.
  CTSTree* GetNextNode(CTSTree* previous, int, int) override {
    if (previous == nullptr) return list_.nodes_.front().get();
    const auto* node = dynamic_cast<const Node*>(previous);
    if (node == nullptr || &node->list_ != &list_) return nullptr;
    const std::size_t next = node->index_ + 1;
    return next < list_.nodes_.size() ? list_.nodes_[next].get() : nullptr;
  }
  bool IsRoot() override { return index_ == 0; }
  void* GetAttribute(int which, void*) override {
    // The root stands for no contact, so it answers nullptr even for attribute 1.
    return which == 1 && index_ != 0 ? &info_ : nullptr;
  }

  const Contact& contact() const { return contact_; }

 private:
  ContactList& list_;
  std::size_t index_;
  Contact contact_;
  qlm::ContactInfo info_{};
};

ContactList::ContactList(const std::vector<Contact>& contacts) {
  nodes_.reserve(contacts.size() + 1);
  nodes_.push_back(std::make_unique<Node>(*this, 0, Contact{}));
  // The size is read before the push, so the first contact gets index 1, its own position in the
  // vector.
  for (const Contact& contact : contacts)
    nodes_.push_back(std::make_unique<Node>(*this, nodes_.size(), contact));
}

// Defined here because destroying `nodes_` needs the complete Node type.
ContactList::~ContactList() = default;

TamselUNIT::CTSTree* ContactList::root() { return nodes_.front().get(); }

TamselUNIT::CTSTree* ContactList::Find(std::wstring_view uid) {
  // Starts after the root, whose empty uid would otherwise match a search for "".
  for (std::size_t i = 1; i < nodes_.size(); ++i) {
    if (nodes_[i]->contact().uid == uid) return nodes_[i].get();
  }
  return nullptr;
}

std::size_t ContactList::size() const { return nodes_.size() - 1; }

}  // namespace nvunit
