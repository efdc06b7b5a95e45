// A fake host core whose "data_core" answers a real contact tree.
#pragma once

#include <memory>
#include <vector>

#include "nvunit/contact_list.h"
#include "support/fake_core.h"

namespace contacts_test {

class ContactTree {
 public:
  explicit ContactTree(qlm_test::FakeAppCore& core) {
    core.Provide(qlm::kServiceDataCore, static_cast<qlm::IDataCore*>(&data));
  }
  // Replaces the tree; FindContact answers the first node of each uid.
  void Use(const std::vector<nvunit::Contact>& contacts) {
    list = std::make_unique<nvunit::ContactList>(contacts);
    data.tree = list->root();
    data.contacts.clear();
    for (const nvunit::Contact& contact : contacts)
      data.contacts.emplace(contact.uid, list->Find(contact.uid));
  }

  qlm_test::FakeDataCore data;
  std::unique_ptr<nvunit::ContactList> list;
};

}  // namespace contacts_test
