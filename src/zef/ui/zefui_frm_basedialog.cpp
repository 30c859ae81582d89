/*
 * Adds three things to the base form for modal dialogs: a starting focus, a veto on closing and a
 * sweep that turns controls read-only. The settings and handlers sit in the properties object, and
 * the form looks them up through DialogProperties() each time and copes with a null answer. The
 * sweep walks the widget tree recursively, children before their parent.
 */
#include "zefui_frm_basedialog.h"

#include "zef/common/propertypath.h"
#include "zefuimodules.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>

namespace zef {

ZEF_RTTI_DEFINE_CLASS(TzefuiDialogProperties, "zef.ui.basedialog") {}

// A missing properties object is replaced by the dialog's own kind. The form's address is passed
// on before its base is constructed, so the constructor of the properties may keep the pointer but
// not use the form.
Tzefui_frm_BASEDIALOG::Tzefui_frm_BASEDIALOG(QWidget *AOwner, std::unique_ptr<TzefuiProperties> AProperties)
    : Tzefui_frm_BASE(AOwner, AProperties ? std::move(AProperties) : std::make_unique<TzefuiDialogProperties>(this))
{
}

void Tzefui_frm_BASEDIALOG::Loaded()
{
  if (auto *p = DialogProperties(); p && p->ActiveControl)
    p->ActiveControl->setFocus();
  Tzefui_frm_BASE::Loaded();
}

// The handler is asked first and may only veto: when it clears canClose, the base's CloseQuery is
// not called at all.
bool Tzefui_frm_BASEDIALOG::CloseQuery()
{
  bool canClose = true;
  if (auto *p = DialogProperties(); p && p->OnCanCloseDialog)
    p->OnCanCloseDialog(this, result(), canClose);
  return canClose && Tzefui_frm_BASE::CloseQuery();
}

void TzefuiDialogProperties::ReadOnlyControls(QWidget *AControl)
{
  if (!AControl)
    return;
  for (QObject *obj : AControl->children()) {
    auto *child = qobject_cast<QWidget *>(obj);
    if (!child)
      continue;
    // The class name is compared in upper case without its namespace, so a grid is recognised
    // whether or not it derives from QTableView. A grid's inner widgets are not visited, but the
    // grid itself still goes to the handler below.
    const QString cls = ZefuiBareClassName(child->metaObject()).toUpper();
    const bool isGrid = cls == QStringLiteral("TZEFGRID") || qobject_cast<QTableView *>(child);
    if (!isGrid)
      ReadOnlyControls(child);
    // The flag starts true, which lets the standard handling go on. A handler that sets it to
    // false keeps the control exactly as the handler left it.
    bool done = true;
    if (OnReadOnlyControl)
      OnReadOnlyControl(this, child, done);
    if (!done)
      continue;
    // Containers and captions stay as they are.
    if (isGrid || qobject_cast<QLabel *>(child) || qobject_cast<QTabWidget *>(child) ||
        qobject_cast<QGroupBox *>(child) || qobject_cast<QAbstractScrollArea *>(child) ||
        child->metaObject() == &QWidget::staticMetaObject || child->metaObject()->className() == QByteArray("QFrame") ||
        child->inherits("QStackedWidget") || child->inherits("QTabBar") || child->inherits("QScrollBar"))
      continue;
    // A check box that has a ReadOnly property stays enabled and is only locked; one without it
    // can only be disabled.
    if (qobject_cast<QCheckBox *>(child)) {
      if (child->metaObject()->indexOfProperty("ReadOnly") >= 0)
        SetPropertyValueByPath(child, QStringLiteral("ReadOnly"), Variant(true));
      else
        child->setEnabled(false);
      continue;
    }
    child->setEnabled(false);
    // Edit buttons of an editor (its tool buttons) go too.
    for (auto *b : child->findChildren<QAbstractButton *>())
      b->setEnabled(false);
  }
}

} // namespace zef
