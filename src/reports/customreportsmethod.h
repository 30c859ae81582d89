#pragma once

// The report parameters' pickers and change handlers. The catalogue names them in a
// parameter's Method elements and the report manager calls them by name: a button handler
// with the manager, the row's name and the button's index ("Properties.OnButtonClick"), a
// change handler with the manager and the row's name (events ending in "Change" or
// "Changed"). A pick asks the program's record picker for a key, looks the key's name up
// by a named statement and sets the key and name rows; a multiple pick sets a key list and
// a name list, which templates bind as one text parameter (never spliced into SQL). What a
// picker lists (all sites or the current one, a business year, goods without services, one
// kind of collection code) is told to its register through the register's one-shot preset,
// which holds for the one pick only.

#include "zefreportmanager.h"

#include "common/common_selector.h"

#include "zef/common/variant.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class Tdm_REPORTS;

namespace zef {
class TzefGrid;
}

class TCustomReportsMethod : public QObject
{
  Q_OBJECT

public:
  explicit TCustomReportsMethod(Tdm_REPORTS *AOwner);
  Tdm_REPORTS *Owner() const { return FOwner; }

  struct TGyujtokod
  {
    int GYUJTOKOD_ID = 0;
    QString Gyujtokod;
  };
  struct TReportPartnerCimRecord
  {
    int PCIM_ID = 0;
    QString FORMATED_PCIM;
  };
  struct TData
  {
    int UZLETIEV_ID = 0;
    QString MEGNEVEZES;
  };

  // The record picker: kind, multiple selection, preset, the columns wanted -> the chosen
  // rows (each the values of AFields, in the picker's order); false when cancelled. The
  // program's opens TCommon_Selector; tests put their own in.
  using TPicker = std::function<bool(TKnowSelectorForm AForm, bool AMultiSelect, const zef::Variant &APreset,
                                     const QStringList &AFields, std::vector<QList<zef::Variant>> &ARows)>;
  TPicker Picker;
  // The chosen rows of a closed picker's grid: each the values of AFields. A multiple pick
  // confirmed with nothing chosen is true with no rows (it empties the report's lists); a
  // single pick needs a row.
  static bool ReadPickedRows(const zef::TzefGrid &AGrid, bool AMultiSelect, const QStringList &AFields,
                             std::vector<QList<zef::Variant>> &ARows);
  // A named statement's value: (statement, its key parameter, key, result column) -> the
  // first row's column, Null without a row. The program's runs the main data module's store.
  std::function<zef::Variant(const QString &ASql, const QString &AParam, const zef::Variant &AKey,
                             const QString &AColumn)> LookupValue;
  // The partner's addresses in their order ("Report\PartnerCimek").
  std::function<std::vector<TReportPartnerCimRecord>(int APartnerID)> PartnerAddresses;

  // Fills IN_DATUM_TOL and IN_DATUM_IG from the period list of the row IN_IDOSZAK_SP (Null
  // clears both; a period not in the list changes neither). Errors are swallowed.
  void ChangeIdoszak_UpdateProc(zef::report::TzefReportManager &AManager, const zef::Variant &AValue);

  // Button handlers.
  Q_INVOKABLE void SelectCeg(zef::report::TzefReportManager *AManager, const QString &ARow, int AButton);
  Q_INVOKABLE void SelectDevizanem(zef::report::TzefReportManager *AManager, const QString &ARow, int AButton);
  Q_INVOKABLE void SelectFizmod(zef::report::TzefReportManager *AManager, const QString &ARow, int AButton);
  Q_INVOKABLE void SelectGyujtokod(zef::report::TzefReportManager *AManager, const QString &ARow, int AButton);
  Q_INVOKABLE void SelectNaplo(zef::report::TzefReportManager *AManager, const QString &ARow, int AButton);
  Q_INVOKABLE void SelectPartner(zef::report::TzefReportManager *AManager, const QString &ARow, int AButton);
  Q_INVOKABLE void SelectPartnerExt(zef::report::TzefReportManager *AManager, const QString &ARow, int AButton);
  Q_INVOKABLE void SelectPenztar(zef::report::TzefReportManager *AManager, const QString &ARow, int AButton);
  Q_INVOKABLE void SelectRaktar(zef::report::TzefReportManager *AManager, const QString &ARow, int AButton);
  Q_INVOKABLE void SelectTelephely(zef::report::TzefReportManager *AManager, const QString &ARow, int AButton);
  Q_INVOKABLE void SelectTermek(zef::report::TzefReportManager *AManager, const QString &ARow, int AButton);
  Q_INVOKABLE void SelectTermekNoSzolg(zef::report::TzefReportManager *AManager, const QString &ARow, int AButton);
  Q_INVOKABLE void SelectUser(zef::report::TzefReportManager *AManager, const QString &ARow, int AButton);
  Q_INVOKABLE void SelectUzletiEv(zef::report::TzefReportManager *AManager, const QString &ARow, int AButton);
  Q_INVOKABLE void SelectFokonyviszamla(zef::report::TzefReportManager *AManager, const QString &ARow, int AButton);
  Q_INVOKABLE void SelectGyujtokodCsoport(zef::report::TzefReportManager *AManager, const QString &ARow, int AButton);
  Q_INVOKABLE void SelectRaktarak(zef::report::TzefReportManager *AManager, const QString &ARow, int AButton);
  Q_INVOKABLE void SelectTelephelyek(zef::report::TzefReportManager *AManager, const QString &ARow, int AButton);
  Q_INVOKABLE void SelectGyujtokodok(zef::report::TzefReportManager *AManager, const QString &ARow, int AButton);
  Q_INVOKABLE void SelectBefeszkHely(zef::report::TzefReportManager *AManager, const QString &ARow, int AButton);
  Q_INVOKABLE void SelectBefeszkLeltariszam(zef::report::TzefReportManager *AManager, const QString &ARow, int AButton);

  // Change handlers.
  Q_INVOKABLE void ChangeCheckGroup_NeedCheck(zef::report::TzefReportManager *AManager, const QString &ARow);
  Q_INVOKABLE void ChangeDevizanem(zef::report::TzefReportManager *AManager, const QString &ARow);
  Q_INVOKABLE void EditValueChangedGyujtokodCsoport(zef::report::TzefReportManager *AManager, const QString &ARow);
  Q_INVOKABLE void EditValueChangedSzamlaCsoport(zef::report::TzefReportManager *AManager, const QString &ARow);
  Q_INVOKABLE void ChangeIdoszak(zef::report::TzefReportManager *AManager, const QString &ARow);
  Q_INVOKABLE void ChangeUzletiEv(zef::report::TzefReportManager *AManager, const QString &ARow);
  Q_INVOKABLE void Del_IN_IDOSZAK_SP(zef::report::TzefReportManager *AManager, const QString &ARow);

  // One single pick: the buttons, the picker, the name's statement and the two rows.
  enum class TClear { AnyOther, AnyOtherButZero, Exactly };
  struct TSinglePick
  {
    int PickButton;
    TClear ClearRule;
    int ClearButton;  // TClear::Exactly
    TKnowSelectorForm Form;
    const char *NameSql;  // null: no name looked up
    const char *KeyParam;
    const char *NameColumn;
    const char *KeyRow;   // null: the sender's row
    const char *NameRow;  // null: none
  };

private:
  void SinglePick(zef::report::TzefReportManager &AManager, const QString &ARow, int AButton, const TSinglePick &APick);
  bool IsClear(const TSinglePick &APick, int AButton) const;
  void FillPartnerAddresses(zef::report::TzefReportManager &AManager, const zef::Variant &APartnerID);
  // The business year of journals and accounts: the row IN_UZLETIEV_ID's value (Null
  // without the row, when the register takes its own default year); raises when the row is
  // there but empty.
  zef::Variant BusinessYear(zef::report::TzefReportManager &AManager);
  void MultiPick(zef::report::TzefReportManager &AManager, const QString &ARow, TKnowSelectorForm AForm,
                 const char *ANameSql, const char *AKeyParam, const char *AIdRow, const char *ANameRow, bool ASingleBlanks);

  Tdm_REPORTS *FOwner;
  bool FIsChangeDevizanem = false;
};
