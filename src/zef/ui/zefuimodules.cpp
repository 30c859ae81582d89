/*
 * Keeps the registered window and data-module classes in registration order and finds them by
 * name, class or position. Registering builds an info object, which the list owns, and hands back
 * a plain pointer to it that callers may fill in further. Names are not checked for duplicates
 * here; the lookups scan from the front, so the earliest match wins.
 */
#include "zefuimodules.h"

namespace zef {

QString ZefuiBareClassName(const QMetaObject *AMeta)
{
  if (!AMeta)
    return QString();
  QString name = QString::fromLatin1(AMeta->className());
  const int pos = name.lastIndexOf(QStringLiteral("::"));
  // Adding 2 skips the colons: in "a::b::C" the last pair is at 4, so the name starts at 6 and
  // gives "C".
  return pos < 0 ? name : name.mid(pos + 2);
}

QString TzefuiModuleClass::ClassName() const { return ZefuiBareClassName(Meta); }
QString TzefuiDataModuleClass::ClassName() const { return ZefuiBareClassName(Meta); }

TzefuiModuleInfo::TzefuiModuleInfo(const QString &AName, TzefuiModuleClass AModuleClass, QString AActionName,
                                   int32_t ARightCode, bool AModal)
    : TzefuiCustomModuleInfo(AName), ModuleClass(std::move(AModuleClass)), ActionName(std::move(AActionName)),
      RightCode(ARightCode), Modal(AModal)
{
  ClearSearchFields();
}

// Delegates to the main constructor, so a copy starts with empty search fields whatever the source
// holds.
TzefuiModuleInfo::TzefuiModuleInfo(const TzefuiModuleInfo &AModuleInfo)
    : TzefuiModuleInfo(AModuleInfo.Name, AModuleInfo.ModuleClass, AModuleInfo.ActionName, AModuleInfo.RightCode,
                       AModuleInfo.Modal)
{
}

void TzefuiModuleInfo::ClearSearchFields()
{
  SearchFieldNames.clear();
  SearchValues = Variant::Null();
}

TzefuiDataModuleInfo::TzefuiDataModuleInfo(TzefuiDataModuleClass AClass, PzefuiDataModulePtr APtr)
    : TzefuiCustomModuleInfo(AClass.ClassName()), DataModuleClass(std::move(AClass)), DataModulePtr(APtr)
{
}

TzefuiModuleInfo *TzefuiModules::RegisterModule(const TzefuiModuleClass &AModuleClass, const QString &AActionName,
                                                int32_t ARightCode, const QString &AName, bool AModal)
{
  const QString name = AName.isEmpty() ? AModuleClass.ClassName() : AName;
  auto info = std::make_unique<TzefuiModuleInfo>(name, AModuleClass, AActionName, ARightCode, AModal);
  // The pointer is taken before the move and stays valid when the vector grows, since only the
  // owning pointers are moved, not the info objects.
  auto *result = info.get();
  FItems.push_back(std::move(info));
  return result;
}

TzefuiDataModuleInfo *TzefuiModules::RegisterDataModule(const TzefuiDataModuleClass &AClass,
                                                        PzefuiDataModulePtr APtr)
{
  auto info = std::make_unique<TzefuiDataModuleInfo>(AClass, APtr);
  auto *result = info.get();
  FItems.push_back(std::move(info));
  return result;
}

TzefuiCustomModuleInfo *TzefuiModules::GetItemByName(const QString &AName) const
{
  const QString upper = AName.toUpper();
  for (const auto &item : FItems)
    if (item->Name.toUpper() == upper)
      return item.get();
  return nullptr;
}

TzefuiCustomModuleInfo *TzefuiModules::GetItemByClass(const QMetaObject *AModuleClass) const
{
  if (!AModuleClass)
    return nullptr;
  for (const auto &item : FItems) {
    // Meta objects are compared by address, so a descendant of a registered class is not found by
    // its ancestor's entry.
    if (auto *m = dynamic_cast<TzefuiModuleInfo *>(item.get()); m && m->ModuleClass.Meta == AModuleClass)
      return m;
    if (auto *d = dynamic_cast<TzefuiDataModuleInfo *>(item.get()); d && d->DataModuleClass.Meta == AModuleClass)
      return d;
  }
  return nullptr;
}

int TzefuiModules::IndexOf(const TzefuiCustomModuleInfo *AItem) const
{
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == AItem)
      return int(i);
  return -1;
}

void TzefuiModules::TruncateTo(int ACount)
{
  // The removed infos are destroyed, so pointers to them must not be used afterwards. A negative
  // count, or one not below the current size, changes nothing.
  if (ACount >= 0 && size_t(ACount) < FItems.size())
    FItems.resize(size_t(ACount));
}

TzefuiModules &zefuiModules()
{
  // Built on the first call, so code that registers during static initialisation already finds it
  // constructed.
  static TzefuiModules registry;
  return registry;
}

} // namespace zef
