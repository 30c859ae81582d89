#pragma once

// The program-wide record picker. A caller names a kind of picker; the picker finds the
// register's list window by its registered class name, opens it modally in selection
// mode, and hands back the chosen key (or keys, or whole records), for some entry points
// straight into a data-set field or an editor. Windows of kinds whose module is not built
// into the program are simply not registered: the registry's error says so.

#include "zef/common/rtti.h"
#include "zef/common/variant.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"

#include <QString>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

class QLineEdit;
class QWidget;

namespace zef {
class TzefGrid;
class TzefField;
} // namespace zef

enum class TKnowSelectorForm {
  ksfGyujtokod, ksfFizmod, ksfPartnerek, ksfPenztarak, ksfRaktarak, ksfTermekek, ksfSzamlaTukor,
  ksfFokonyviszam, ksfUgyletek, ksfArajanlat, ksfBevetelezes, ksfEgyebKI, ksfEgyebBE, ksfVevoRendeles,
  ksfSzallitoRendeles, ksfRaktariAtadas, ksfSelejtezes, ksfSzallitoLevel, ksfVevoiVisszaru,
  ksfSzallitoVisszaru, ksfUzletiEvek, ksfGazdasagiesemeny, ksffkGazdasagiesemeny, ksfNaplok,
  ksfPartnertipus, ksfUzletlancok, ksfKapcsolattartoPartner, ksfSzamlak, ksfBesorolasirend, ksfFooter,
  ksfMegjegyzes, ksfProformaszamla, ksfSzamlaBe, ksfKonyveles, ksfElorogzites, ksfPenznem, ksfUser,
  ksfSzemelyek_Old, ksfMerlegSablon, ksfTelephelyek, ksfArfolyam, ksfFejlesztesiTartalek, ksfBefeszkHelyseg,
  ksfBekerulesiJogcimek, ksfBefeszkozByLeltariszam, ksfPenztarbizonylat, ksfBesorolasirendID, ksfCeg,
  ksfSzemelyek // the employees register
};
constexpr int KnowSelectorFormCount = 49;

// How the target data set is put into edit or insert before a picked value is written.
enum class TAutoEditMode { aeNone, aeEdit, aeInsert };

// The type kind of a picker result type (the order of the run-time's kinds).
template <class T>
constexpr zef::TTypeKind SelectorTypeKind();

class TCommon_Selector
{
public:
  TCommon_Selector() = delete;

  // One pending SQL condition for the next picker call that passes its checks (taken and
  // cleared by it).
  static QString Filter;

  // The generic core: true when the user confirmed a selection of at least one record.
  // T is Variant, a scalar, a record (members listed by ZefFields, matched by column
  // name) or a std::vector of those (the only shape that allows multi-selection).
  template <class T>
  static bool SelectForm(TKnowSelectorForm AForm, bool AMultiSelect, T &AResult, bool &ASelectionModified,
                         const zef::Variant &ADefaultSelection = zef::Variant::Null());

  static bool SelectFrom(TKnowSelectorForm AForm, zef::TzefField &AField, bool AUseFieldValueForDefaultSelection,
                         TAutoEditMode AAutoEditMode);
  static bool SelectFrom(TKnowSelectorForm AForm, zef::TzefField &AField, TAutoEditMode AAutoEditMode,
                         const zef::Variant &ADefaultSelection);
  static bool SelectFrom(TKnowSelectorForm AForm, QLineEdit *AEdit);
  // The partner picker over another firm's partners (AParam: the firm's key).
  static bool SelectFrom(TKnowSelectorForm AForm, const zef::Variant &AParam, zef::Variant &ASelection);

  static bool CanSelectFrom(TKnowSelectorForm AForm);
  // Writes a picked value into AField, putting its data set into edit or insert first as
  // AAutoEditMode asks (insert also for an empty data set).
  static void WritePicked(zef::TzefField &AField, TAutoEditMode AAutoEditMode, const zef::Variant &AValue);
  static QString GetFormClassName(TKnowSelectorForm AForm);
  static QString GetFormClassResultFields(TKnowSelectorForm AForm);
  static bool GetFormInfo(int ABizonylattipusID, int AIrany, QString &AFormKeyField, QString &AFormClassName);
  static bool IsTypeKindAllowed(zef::TTypeKind ATypeKind);
  static QString SaveParametersByFormClassName(const QString &FormClassName);

  // Whether the current firm has a business year; installed by the common data module.
  // Without it every kind may be picked.
  static std::function<bool()> BusinessYearExists;

  // The picker window of one call: created in selection mode, positioned, set up.
  class TPickerWindow
  {
  public:
    TPickerWindow(TKnowSelectorForm AForm, bool AMultiSelect, const zef::Variant &ADefaultSelection,
                  const QString &AFilter);
    ~TPickerWindow();
    // Shows the window modally; true when it closed with OK.
    bool Execute();
    zef::TzefGrid *Grid() const; // the active view of the first data segment
    bool SelectionModified() const;
    QWidget *Window() const { return FWindow.get(); }

  private:
    std::unique_ptr<QWidget> FWindow;
  };

  // Reads the selection of a picker grid in the shape of T.
  template <class T>
  static bool ReadSelection(const zef::TzefGrid &AGrid, const QString &AColumnName, T &AResult);

private:
  static void CheckResultType(zef::TTypeKind AKind, bool AIsDynArray, bool AMultiSelect);
  static QString TakeFilter();
  static bool SelectedValues(const zef::TzefGrid &AGrid, const QString &AColumnName, QList<zef::Variant> &AValues);
  static void RaiseColumnRequired();
};

// ---- implementation ----------------------------------------------------------------------

namespace selector_detail {
template <class T> struct IsVector : std::false_type {};
template <class E, class A> struct IsVector<std::vector<E, A>> : std::true_type { using Element = E; };
template <class T, class = void> struct IsRecord : std::false_type {};
template <class T>
struct IsRecord<T, std::void_t<decltype(std::declval<T &>().ZefFields(std::declval<int (&)(const char *, int &)>()))>>
  : std::true_type {};

inline zef::Variant NullToEmpty(const zef::Variant &v) { return v.IsNull() ? zef::Variant() : v; }

template <class T>
T Converted(const zef::Variant &v)
{
  return zef::ValueFromVariant<T>(NullToEmpty(v));
}

// Fills a record's listed members from the rows' values of the same-named columns.
struct RecordFromColumns
{
  std::function<zef::Variant(const QString &)> ValueOf;
  template <class M>
  void operator()(const char *AName, M &AMember)
  {
    AMember = Converted<M>(ValueOf(QString::fromUtf8(AName)));
  }
};
struct RecordNames
{
  QStringList Names;
  template <class M>
  void operator()(const char *AName, M &)
  {
    Names << QString::fromUtf8(AName);
  }
};
} // namespace selector_detail

template <class T>
constexpr zef::TTypeKind SelectorTypeKind()
{
  using zef::TTypeKind;
  if constexpr (std::is_same_v<T, zef::Variant>)
    return TTypeKind::tkVariant;
  else if constexpr (std::is_same_v<T, bool> || std::is_enum_v<T>)
    return TTypeKind::tkEnumeration;
  else if constexpr (std::is_integral_v<T>)
    return sizeof(T) > 4 ? TTypeKind::tkInt64 : TTypeKind::tkInteger;
  else if constexpr (std::is_floating_point_v<T> || std::is_same_v<T, zef::Currency> ||
                     std::is_base_of_v<zef::TDateTime, T>)
    return TTypeKind::tkFloat;
  else if constexpr (std::is_same_v<T, QString>)
    return TTypeKind::tkUString;
  else if constexpr (selector_detail::IsVector<T>::value)
    return TTypeKind::tkDynArray;
  else if constexpr (selector_detail::IsRecord<T>::value)
    return TTypeKind::tkRecord;
  else if constexpr (std::is_pointer_v<T> && std::is_function_v<std::remove_pointer_t<T>>)
    return TTypeKind::tkProcedure;
  else if constexpr (std::is_pointer_v<T> && std::is_class_v<std::remove_pointer_t<T>>)
    return TTypeKind::tkClass;
  else if constexpr (std::is_pointer_v<T>)
    return TTypeKind::tkPointer;
  else if constexpr (std::is_class_v<T>)
    return TTypeKind::tkClass;
  else
    return TTypeKind::tkUnknown;
}

template <class T>
bool TCommon_Selector::ReadSelection(const zef::TzefGrid &AGrid, const QString &AColumnName, T &AResult)
{
  using namespace selector_detail;
  if constexpr (IsVector<T>::value) {
    using E = typename IsVector<T>::Element;
    if constexpr (IsRecord<E>::value) {
      E probe{};
      RecordNames names;
      probe.ZefFields(names);
      std::vector<QList<zef::Variant>> columns;
      for (const QString &n : names.Names) {
        QList<zef::Variant> values;
        if (!SelectedValues(AGrid, n, values))
          return false;
        columns.push_back(values);
      }
      const qsizetype rows = columns.empty() ? 0 : columns.front().size();
      T result;
      for (qsizetype r = 0; r < rows; ++r) {
        E element{};
        int c = 0;
        RecordFromColumns fill{[&](const QString &) { return columns[size_t(c++)][r]; }};
        element.ZefFields(fill);
        result.push_back(std::move(element));
      }
      if (result.empty())
        return false;
      AResult = std::move(result);
      return true;
    } else {
      if (AColumnName.isEmpty())
        RaiseColumnRequired();
      QList<zef::Variant> values;
      if (!SelectedValues(AGrid, AColumnName, values))
        return false;
      T result;
      for (const zef::Variant &v : values)
        result.push_back(Converted<E>(v));
      AResult = std::move(result);
      return true;
    }
  } else if constexpr (IsRecord<T>::value) {
    RecordNames names;
    T record{};
    record.ZefFields(names);
    std::vector<zef::Variant> first;
    for (const QString &n : names.Names) {
      QList<zef::Variant> values;
      if (!SelectedValues(AGrid, n, values))
        return false;
      first.push_back(values.constFirst());
    }
    int c = 0;
    RecordFromColumns fill{[&](const QString &) { return first[size_t(c++)]; }};
    record.ZefFields(fill);
    AResult = std::move(record);
    return true;
  } else {
    QList<zef::Variant> values;
    if (!SelectedValues(AGrid, AColumnName, values))
      return false;
    AResult = Converted<T>(values.constFirst());
    return true;
  }
}

template <class T>
bool TCommon_Selector::SelectForm(TKnowSelectorForm AForm, bool AMultiSelect, T &AResult, bool &ASelectionModified,
                                  const zef::Variant &ADefaultSelection)
{
  constexpr zef::TTypeKind kind = SelectorTypeKind<T>();
  CheckResultType(kind, kind == zef::TTypeKind::tkDynArray, AMultiSelect);
  ASelectionModified = false;
  if (!CanSelectFrom(AForm))
    return false;
  const QString filter = TakeFilter();
  TPickerWindow picker(AForm, AMultiSelect, ADefaultSelection, filter);
  if (!picker.Execute())
    return false;
  ASelectionModified = picker.SelectionModified();
  zef::TzefGrid *grid = picker.Grid();
  if (!grid)
    return false;
  if constexpr (kind == zef::TTypeKind::tkUnknown || kind == zef::TTypeKind::tkClass ||
                kind == zef::TTypeKind::tkPointer || kind == zef::TTypeKind::tkProcedure)
    return false; // refused by CheckResultType already
  else
    return ReadSelection(*grid, GetFormClassResultFields(AForm), AResult);
}
