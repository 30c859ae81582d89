#include "zefrequiredfields.h"

#include "zef/common/propertypath.h"
#include "zefdbedit.h"
#include "zefuimodules.h"

#include <QPointer>
#include <algorithm>
#include <vector>

namespace zef {

QColor TzefRequiredFields::RequiredColor = QColor(Qt::red);

namespace {
const char *const KMarked = "zefRequiredMarked";

std::vector<QPointer<QWidget>> &Remembered()
{
  static std::vector<QPointer<QWidget>> list;
  // Freed editors leave the list by themselves (the pointers go null).
  std::erase_if(list, [](const QPointer<QWidget> &p) { return p.isNull(); });
  return list;
}
} // namespace

void TzefRequiredFields::AddRequiredControl(QWidget *AControl)
{
  if (!AControl)
    return;
  auto &list = Remembered();
  if (std::find(list.begin(), list.end(), AControl) == list.end())
    list.emplace_back(AControl);
  AControl->setProperty(KMarked, true);
  AControl->setStyleSheet(QStringLiteral("%1 { border: 1px solid %2; }").arg(
      QString::fromLatin1(AControl->metaObject()->className()).replace(QStringLiteral("::"), QStringLiteral("--")),
      RequiredColor.name()));
}

void TzefRequiredFields::RemoveRequiredControl(QWidget *AControl)
{
  if (!AControl || !IsRemembered(AControl))
    return;
  AControl->setProperty(KMarked, false);
  AControl->setStyleSheet(QString()); // back to the default style; the editor stays remembered
}

void TzefRequiredFields::SetControl(QWidget *AControl, bool ARequired)
{
  if (ARequired)
    AddRequiredControl(AControl);
  else
    RemoveRequiredControl(AControl);
}

bool TzefRequiredFields::CheckControl(QWidget *AControl)
{
  if (!AControl)
    return false;
  const Variant field = GetPropertyValueByPath(AControl, QStringLiteral("DataBinding.DataField"));
  if (field.IsNull() || field.AsString().isEmpty())
    return false;
  auto *binding = qobject_cast<TzefDataBinding *>(GetObjectPropertyByPath(AControl, QStringLiteral("DataBinding")));
  if (!binding || !binding->DataSource())
    return false;
  if (QString::fromLatin1(AControl->metaObject()->className()).toUpper().contains(QStringLiteral("CHECKBOX")))
    return false;
  TzefField *f = binding->Field();
  SetControl(AControl, f && f->Required);
  return true;
}

void TzefRequiredFields::ScanControl(QWidget *AControl)
{
  if (!AControl)
    return;
  for (QObject *o : AControl->children())
    if (auto *w = qobject_cast<QWidget *>(o); w && !CheckControl(w))
      ScanControl(w);
}

bool TzefRequiredFields::IsMarked(const QWidget *AControl)
{
  return AControl && AControl->property(KMarked).toBool();
}

bool TzefRequiredFields::IsRemembered(const QWidget *AControl)
{
  auto &list = Remembered();
  return std::any_of(list.begin(), list.end(), [AControl](const QPointer<QWidget> &p) { return p == AControl; });
}

int TzefRequiredFields::RememberedCount() { return int(Remembered().size()); }

} // namespace zef
