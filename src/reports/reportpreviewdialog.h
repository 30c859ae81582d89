#pragma once

// A report preview in a window of its own: the preview (or the report client window that
// holds it) fills the dialog, "Bezárás" below closes it, and so does Esc, which the
// embedded preview otherwise swallows so that a docked preview never closes its window.

#include <QSize>
#include <QString>

#include <functional>

class QDialog;
class QVBoxLayout;
class QWidget;

namespace zef::report {

void ExecPreviewDialog(QWidget *AParent, const QString &ACaption, const std::function<void(QDialog &, QVBoxLayout &)> &AFill,
                       QSize ASize);

}  // namespace zef::report
