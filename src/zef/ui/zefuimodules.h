#pragma once

// The process-wide registry of the window and data-module classes opened by name.

#include "zef/common/variant.h"

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

namespace zef {

// A class reference to a window class: its meta object and how to make an instance.
struct TzefuiModuleClass
{
  const QMetaObject *Meta = nullptr;
  std::function<std::unique_ptr<QWidget>()> Create; // a window without owner
  QString ClassName() const;
  bool IsAssigned() const { return Meta != nullptr; }
  friend bool operator==(const TzefuiModuleClass &a, const TzefuiModuleClass &b) { return a.Meta == b.Meta; }
};

struct TzefuiDataModuleClass
{
  const QMetaObject *Meta = nullptr;
  std::function<std::unique_ptr<QObject>()> Create;
  QString ClassName() const;
  friend bool operator==(const TzefuiDataModuleClass &a, const TzefuiDataModuleClass &b) { return a.Meta == b.Meta; }
};
using PzefuiDataModulePtr = QObject **;

// The class name without a namespace ("zef::Tfrm_X" gives "Tfrm_X").
QString ZefuiBareClassName(const QMetaObject *AMeta);

// Window classes of the framework are made complete by ZefuiCreateForm (which runs
// their Loaded step once the constructors are done); other widgets are made plainly.
template <class T>
TzefuiModuleClass ZefuiModuleClassOf();
template <class T>
TzefuiDataModuleClass ZefuiDataModuleClassOf()
{
  return {&T::staticMetaObject, [] { return std::unique_ptr<QObject>(std::make_unique<T>(nullptr)); }};
}

class TzefuiCustomModuleInfo
{
public:
  explicit TzefuiCustomModuleInfo(QString AName) : Name(std::move(AName)) {}
  virtual ~TzefuiCustomModuleInfo() = default;
  QString Name;
};

class TzefuiModuleInfo : public TzefuiCustomModuleInfo
{
public:
  TzefuiModuleInfo(const QString &AName, TzefuiModuleClass AModuleClass, QString AActionName, int32_t ARightCode,
                   bool AModal);
  explicit TzefuiModuleInfo(const TzefuiModuleInfo &AModuleInfo);
  void ClearSearchFields();

  TzefuiModuleClass ModuleClass;
  QString ActionName;
  int32_t RightCode = 0;
  bool Modal = false;
  QString SearchFieldNames;
  Variant SearchValues;
};

class TzefuiDataModuleInfo : public TzefuiCustomModuleInfo
{
public:
  TzefuiDataModuleInfo(TzefuiDataModuleClass AClass, PzefuiDataModulePtr APtr);
  TzefuiDataModuleClass DataModuleClass;
  PzefuiDataModulePtr DataModulePtr = nullptr;
};

class TzefuiModules
{
public:
  TzefuiModuleInfo *RegisterModule(const TzefuiModuleClass &AModuleClass, const QString &AActionName,
                                   int32_t ARightCode, const QString &AName = QString(), bool AModal = false);
  template <class T>
  TzefuiModuleInfo *RegisterModule(const QString &AActionName, int32_t ARightCode, const QString &AName = QString(),
                                   bool AModal = false)
  {
    return RegisterModule(ZefuiModuleClassOf<T>(), AActionName, ARightCode, AName, AModal);
  }
  TzefuiDataModuleInfo *RegisterDataModule(const TzefuiDataModuleClass &AClass, PzefuiDataModulePtr APtr);

  TzefuiCustomModuleInfo *GetItemByName(const QString &AName) const;
  TzefuiCustomModuleInfo *GetItemByClass(const QMetaObject *AModuleClass) const;
  TzefuiCustomModuleInfo *GetItem(int AIndex) const { return FItems.at(size_t(AIndex)).get(); }
  int IndexOf(const TzefuiCustomModuleInfo *AItem) const;
  int Count() const { return int(FItems.size()); }

  // Removes the entries registered after the first ACount (tests register their own).
  void TruncateTo(int ACount);

private:
  std::vector<std::unique_ptr<TzefuiCustomModuleInfo>> FItems;
};

// The one registry, created on first use.
TzefuiModules &zefuiModules();

} // namespace zef

#include "zefui_frm_base_create.h"

template <class T>
zef::TzefuiModuleClass zef::ZefuiModuleClassOf()
{
  return {&T::staticMetaObject, [] { return std::unique_ptr<QWidget>(ZefuiCreateForm<T>()); }};
}

namespace zef {

// Registers a window class under its class name unless it is registered already: the
// main window command that opens it (empty: none) and the right it asks.
template <class T>
void ZefuiRegisterModuleOnce(const char *AActionName, int32_t ARightCode)
{
  TzefuiModules &modules = zefuiModules();
  if (!modules.GetItemByName(QString::fromLatin1(T::staticMetaObject.className())))
    modules.RegisterModule<T>(*AActionName ? QString::fromLatin1(AActionName) : QString(), ARightCode);
}

// The same for a data module with its instance variable.
template <class T>
void ZefuiRegisterDataModuleOnce(PzefuiDataModulePtr AInstance)
{
  TzefuiModules &modules = zefuiModules();
  if (!modules.GetItemByName(QString::fromLatin1(T::staticMetaObject.className())))
    modules.RegisterDataModule(ZefuiDataModuleClassOf<T>(), AInstance);
}

} // namespace zef
