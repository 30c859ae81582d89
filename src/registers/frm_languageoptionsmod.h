#pragma once
// "Nyelvi opciók megadása": the translations of one text field of one master-data row
// (NYELV_SZOVEGEK of TABLE_ID, PRKEY, FIELD_ID) in the caller's transaction, so that they
// are committed or rolled back with the caller's row. TABLE_ID: 1 payment methods (invoice
// text, 20), 2 countries (name, 45), 3 products (invoice name, 60), 4 discounts (name, 20),
// 5 units of measure (short name, 4).
#include "common/frm_basedbpaneldialog.h"

#include <memory>

namespace zef {
class TzefDBEdit;
class TzefDBLookupCombobox;
class TzefDataSource;
class TzefFiredacQuery;
class TzefGrid;
class TzefTransaction;
} // namespace zef

class Tfrm_LANGUAGEOPTIONSMOD : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  Tfrm_LANGUAGEOPTIONSMOD(zef::TzefTransaction *ATransaction, int ATable, int APrKey, int AMaxLength, int AField,
                          QWidget *AOwner = nullptr);
  ~Tfrm_LANGUAGEOPTIONSMOD() override;

  // Shows the dialog modally over the caller's row.
  static void ShowLanguageTexts(zef::TzefTransaction *ATransaction, int ATable, int APrKey, int AMaxLength, int AField);

  zef::TzefFiredacQuery *qry_NYELV_SZOVEGEK() const { return FQuery.get(); }
  zef::TzefGrid *gr_SZOVEGEK = nullptr;
  zef::TzefDBLookupCombobox *cb_NYELV = nullptr;
  zef::TzefDBEdit *ed_SZOVEG = nullptr;

private:
  std::unique_ptr<zef::TzefFiredacQuery> FQuery;
  std::unique_ptr<zef::TzefFiredacQuery> FLanguages;
  zef::TzefDataSource *FSource = nullptr;
  zef::TzefDataSource *FLanguageSource = nullptr;
};
