/*
 * Builds a plain top-level window with a tip and two buttons, whose clicks run the two callbacks
 * handed in by the caller. It keeps no state and decides nothing itself, so what unlocking and
 * quitting mean rests with those callbacks.
 */
#include "window/locked_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "window/host_text.h"

namespace host {

LockedWindow::LockedWindow(std::function<void()> unlock, std::function<void()> quit)
    : QWidget(nullptr, Qt::Window) {
  setWindowTitle(HostText("Host_Window_Title"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(18, 14, 18, 14);
  layout->addWidget(new QLabel(HostText("Host_Locked_Tip"), this));
  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  auto* unlockButton = new QPushButton(HostText("Host_Unlock_Button"), this);
  auto* quitButton = new QPushButton(HostText("Host_Quit"), this);
  unlockButton->setObjectName(QStringLiteral("unlock"));
  quitButton->setObjectName(QStringLiteral("quit"));
  unlockButton->setDefault(true);
  // With this window as the context, Qt drops the connections when it is destroyed, and the
  // callbacks go with them.
  connect(unlockButton, &QPushButton::clicked, this, std::move(unlock));
  connect(quitButton, &QPushButton::clicked, this, std::move(quit));
  buttons->addWidget(unlockButton);
  buttons->addWidget(quitButton);
  layout->addLayout(buttons);
}

}  // namespace host
