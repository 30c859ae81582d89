#pragma once

#include <QDialog>
#include <functional>

namespace orvena::test {

// Runs AAction on the modal dialog once it is shown. The check repeats on a timer until
// the dialog is there; after 5 seconds every modal dialog is closed and the test fails.
void onModal(std::function<void(QDialog *)> AAction);

// Fails the test and closes ADialog when it is still open 5 seconds after the action
// that should have closed it, so a broken key never hangs the run.
void closeIfStillOpen(QDialog *ADialog);

} // namespace orvena::test
