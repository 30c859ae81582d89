#pragma once
// Lookup filters of the document editors: which rows of a lookup combo's list a
// document may use, always keeping the row already chosen visible where the field may
// hold an older value.
//
// A combo's filter is a tree of conditions on list columns that belongs to the combo,
// not to its list data set: the shared register lists of the common data module are
// bound to many combos at once, each with its own filter.
#include "zef/common/variant.h"
#include "zef/database/zefdataset.h"

#include <QList>
#include <functional>
#include <QString>
#include <memory>
#include <variant>
#include <vector>

enum class TLookupFilterOperator { foEqual, foNotEqual, foLess, foLessEqual, foGreater, foGreaterEqual, foInList,
                                   foNotInList, foIsNull, foNotNull };
enum class TLookupFilterBoolOperator { fboAnd, fboOr };

class TLookupFilterList;

struct TLookupFilterItem
{
  QString Column;
  TLookupFilterOperator Operator = TLookupFilterOperator::foEqual;
  zef::Variant Value; // a variant array for the list operators
};

class TLookupFilterList
{
public:
  explicit TLookupFilterList(TLookupFilterBoolOperator AOperator = TLookupFilterBoolOperator::fboAnd)
    : BoolOperator(AOperator) {}
  TLookupFilterBoolOperator BoolOperator;

  TLookupFilterItem &AddItem(const QString &AColumn, TLookupFilterOperator AOperator,
                             const zef::Variant &AValue = zef::Variant());
  TLookupFilterList &AddItemList(TLookupFilterBoolOperator AOperator);
  void Clear() { FNodes.clear(); }
  int Count() const { return int(FNodes.size()); }
  bool IsEmpty() const { return FNodes.empty(); }
  // The row at AViewIndex of the data set passes (an empty list passes every row).
  bool Matches(const zef::TzefDataSet &ADataSet, int AViewIndex) const;
  // A readable form ("(A = 1) and ((B is null) or (C in (1, 2)))") for messages and tests.
  QString Text() const;

private:
  using Node = std::variant<TLookupFilterItem, std::unique_ptr<TLookupFilterList>>;
  std::vector<Node> FNodes;
};

class TLookupFilter
{
public:
  TLookupFilterList Root;
  bool Active = false;
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate() { if (FUpdateCount > 0) --FUpdateCount; }
  bool Updating() const { return FUpdateCount > 0; }
  // Passes every row while inactive.
  bool Matches(const zef::TzefDataSet &ADataSet, int AViewIndex) const;

private:
  int FUpdateCount = 0;
};

// A lookup combo as the filters see it: its list, its filter, the focused row (an index
// into the rows that pass the filter) and its edit value.
class TLookupComboModel
{
public:
  virtual ~TLookupComboModel() = default;
  zef::TzefDataSet *ListDataSet = nullptr;
  TLookupFilter Filter;
  zef::Variant EditValue;
  int FocusedIndex = -1;
  // View indexes of the list rows that pass the filter, in list order.
  std::vector<int> FilteredRows() const;
  int FilteredCount() const { return int(FilteredRows().size()); }
  // A list column's values over the rows that pass.
  QList<zef::Variant> FilteredValues(const QString &AColumn) const;
};

// The data-aware combo: bound to a field of a data set.
class TDBLookupComboModel : public TLookupComboModel
{
public:
  zef::TzefDataSet *DataSet = nullptr;
  QString DataField;
  // The bound field's value (null when unbound or inactive).
  zef::Variant CurrentValue() const;
};

// The extended combo: a grid view as its list, with a row selection.
class TExtLookupComboModel : public TLookupComboModel
{
public:
  std::vector<int> SelectedIndexes; // indexes into FilteredRows()
};

// The binding of an editor to a data set field.
struct TLookupDataBinding
{
  zef::TzefDataSet *DataSet = nullptr;
  QString DataField;
};

class TDBLookupUtils
{
public:
  using TFilterCriteria = TLookupFilter;

  static zef::Variant LookupValue(const TLookupComboModel &ACombo, const QString &AFieldName);
  static zef::Variant LookupValue(const TExtLookupComboModel &ACombo, const QString &AFieldName);
  static void SetField_LookupValue(const TLookupDataBinding &aDataBinding, const TExtLookupComboModel &ACombo,
                                   const QString &aFieldName, bool aIfNotNull);

  static void FilterPartner(TDBLookupComboModel &ACombo, int APartnertipus);
  static void FilterPenznem(TDBLookupComboModel &ACombo, const QList<int> &ExceptID);
  static void FilterPenznemNonHUF(TDBLookupComboModel &ACombo);
  static void FilterPenztar(TDBLookupComboModel &ACombo, int ATelephelyID, int ANotPenztarID, int APenznemID,
                            bool AUseSzigoruSzamadasu, bool ASzigoruSzamadasuValue);
  static void FilterRaktar(TLookupComboModel &ACombo, bool ATelephely, int ATelephelyID,
                           const zef::Variant &aDisabled_RaktarID = zef::Variant::Null());
  static void FilterTelephely(TDBLookupComboModel &ACombo, int ATelephelyID);
  static void FilterTelephelyRights(TDBLookupComboModel &ACombo, const QList<int> &ATelephelyID);
  static void FilterSzamlaAfakulcs(TDBLookupComboModel &ACombo, int ASzamlatipus);
  static void FilterAfabontas(TDBLookupComboModel &ACombo, int AAFAKulcsID, zef::TDateTime ADate);
  static void FilterBesorolasirend(TDBLookupComboModel &ACombo, bool ASzolgaltatas);
  static void FilterBesorolasirend(TDBLookupComboModel &ACombo, const zef::Variant &ATeljDatum);
  static void FilterBesorolasirendExt(TDBLookupComboModel &ACombo, zef::TDateTime TeljDatum);
  static void FilterFizmodKP(TDBLookupComboModel &ACombo, bool AOnlyKP);
  static void FilterGazdEsemeny(TFilterCriteria &AFilter, const zef::Variant &ANaploID, const zef::Variant &ANaploTipusID,
                                const zef::Variant &AGazdEsemenyID, const zef::Variant &AUZletievID);
  static void FilterGazdEsemenyEv(TFilterCriteria &AFilter, const zef::Variant &AGazdEsemenyID,
                                  const zef::Variant &AUzletievID);
  static void FilterGazdEsemenyKiegy(TFilterCriteria &AFilter, const zef::Variant &AGazdEsemenyID,
                                     const zef::Variant &AUzletievID, int AFSZJelleg);
  static void FilterGyujtokod(TLookupComboModel &ACombo, int aTipus);
  static void FilterHPElszamBizszam(TFilterCriteria &AFilter, bool AAktiv, int AEv);
  static void FilterNaplok(TDBLookupComboModel &ACombo, int AUzletiEvID);
  static void FilterNaplokNT(TDBLookupComboModel &ACombo, int AUzletiEvID, int ANaplotipusID);
  static void FilterNaplokTipus(TDBLookupComboModel &ACombo, int ANaplotipusID);
  static void FilterNoiTetelCsoport(TExtLookupComboModel &ACombo, const zef::Variant &aTipus);
  static void FilterOrszag(TDBLookupComboModel &ACombo, const QList<zef::Variant> &AID, bool AShowOnlyID);
  static void FilterOrszagAllampolgarsag(TDBLookupComboModel &ACombo);
  static void FilterUgylet(TDBLookupComboModel &ACombo, const zef::Variant &aNeedValue);
  static void FilterUgylet(TExtLookupComboModel &ACombo, const zef::Variant &aNeedValue);
  static void FilterUzletiEvForNew(TDBLookupComboModel &ACombo);

  // A value is a number when it is numeric or its text reads as a whole number.
  static bool IsNumber(const zef::Variant &AValue);
  // The VAT-rate ids allowed for invoice kinds 1 to 4 (from the VAT registers).
  static std::function<QList<int>(int)> SzamlatipusAfakulcsok;
  // Whether the current site is the head office and which site is current.
  static std::function<bool()> CurrentTHKozpont;
  static std::function<int()> CurrentTelephelyID;
};
