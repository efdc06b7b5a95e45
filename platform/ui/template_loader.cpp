#include "ui/template_loader.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUiLoader>
#include <QVBoxLayout>
#include <charconv>
#include <pugixml.hpp>

#include "common/str_conv.h"
#include "os/environment.h"
#include "ui/dialog_window.h"

namespace ui {
namespace {

constexpr char kIdPrefix[] = "id_";

// Makes the template's root the widget its role needs: a DialogWindow for a
// dialog (so Escape and the close box reach the owner), a plain widget for a
// page (a QDialog inside a tab would hide itself on Escape).
class TemplateBuilder : public QUiLoader {
 public:
  explicit TemplateBuilder(TemplateRole role) : role_(role) {}

  QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override {
    const bool root = !rootMade_;
    rootMade_ = true;
    if (root && className == QLatin1String("QDialog")) {
      QWidget* widget =
          role_ == TemplateRole::kDialog ? new DialogWindow(parent) : new QWidget(parent);
      widget->setObjectName(name);
      return widget;
    }
    return QUiLoader::createWidget(className, parent, name);
  }

 private:
  TemplateRole role_;
  bool rootMade_ = false;
};

// A template whose root is not a QDialog, used as a dialog: put it inside one.
std::unique_ptr<QWidget> WrapInDialog(std::unique_ptr<QWidget> content) {
  auto window = std::make_unique<DialogWindow>();
  auto* layout = new QVBoxLayout(window.get());
  layout->setContentsMargins(0, 0, 0, 0);
  window->setWindowTitle(content->windowTitle());
  window->resize(content->size());
  layout->addWidget(content.release());
  return window;
}

}  // namespace

std::string TemplatePath(int templateId) {
  return os::AppDirectory() + "resources/templates/" + std::to_string(templateId) + ".ui";
}

LoadedTemplate LoadTemplate(int templateId, TemplateRole role, QWidget* parent) {
  const std::string path = TemplatePath(templateId);
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
    return {common::Status::InvalidArgument("no QApplication to build " + path), nullptr};
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return {common::Status::NotFound(path), nullptr};

  TemplateBuilder builder(role);
  builder.setWorkingDirectory(QFileInfo(file).absoluteDir());
  std::unique_ptr<QWidget> root(builder.load(&file, nullptr));
  if (!root) {
    return {common::Status::Corruption(path + ": " + builder.errorString().toStdString()), nullptr};
  }
  if (role == TemplateRole::kDialog) {
    if (dynamic_cast<DialogWindow*>(root.get()) == nullptr) root = WrapInDialog(std::move(root));
    // The owner keeps it above itself; if the owner is deleted first, Qt
    // deletes the dialog's window with it and the dialog sees it destroyed.
    if (parent != nullptr) root->setParent(parent, root->windowFlags());
  }
  return {common::Status::Ok(), std::move(root)};
}

std::optional<std::wstring> ReadTemplateTitle(int templateId) {
  pugi::xml_document document;
  if (!document.load_file(TemplatePath(templateId).c_str())) return std::nullopt;
  pugi::xml_node root = document.child("ui").child("widget");
  if (!root) return std::nullopt;
  for (pugi::xml_node property : root.children("property")) {
    if (std::string_view(property.attribute("name").value()) == "windowTitle")
      return CStrConv::utf8_2_unicode(property.child("string").text().get());
  }
  return std::wstring();
}

int ControlIdOf(const QWidget* widget) {
  if (widget == nullptr) return 0;
  const QByteArray name = widget->objectName().toLatin1();
  if (!name.startsWith(kIdPrefix)) return 0;
  int id = 0;
  const char* first = name.constData() + sizeof(kIdPrefix) - 1;
  const char* last = name.constData() + name.size();
  auto [end, error] = std::from_chars(first, last, id);
  if (error != std::errc() || end != last || first == last) return 0;
  return id;
}

std::string ControlObjectName(int id) { return kIdPrefix + std::to_string(id); }

}  // namespace ui
