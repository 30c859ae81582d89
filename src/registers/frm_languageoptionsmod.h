#pragma once
// "Nyelvi opciók megadása": the translations of one text field of one master-data row
// (NYELV_SZOVEGEK of TABLE_ID, PRKEY, FIELD_ID) in the caller's transaction, so that they
// are committed or rolled back with the caller's row. TABLE_ID: 1 payment methods (invoice
// text, 20), 2 countries (name, 45), 3 products (invoice name, 60), 4 discounts (name, 20),
// 5 units of measure (short name, 4).
#include "common/frm_basedbpaneldialog.h"

#include <memory>

class QToolButton;

namespace zef {
class TzefDataSet;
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

// The other-language texts of field 1 of a row as one list column: "language: text" joined
// by "; ", cut to AWidth characters; AKey is the row's key in the statement.
QString LanguageTextsColumnSQL(int ATable, const QString &AKey, int AWidth);

// "Nyelvi opciók megadása" beside AEditor in its form row, pressed also by F2 in the editor:
// the texts of field 1 of ADataSet's current row (key AKeyField) of table ATable, at most
// AMaxLength characters, in ATransaction; only while the row is being written. A row being
// inserted is stored first (and edited on), so its texts have its key.
QToolButton *AddLanguageTextsButton(QWidget *AEditor, zef::TzefDataSet *ADataSet, zef::TzefTransaction *ATransaction,
                                    int ATable, const char *AKeyField, int AMaxLength);
