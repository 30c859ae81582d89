#pragma once
// What the footer and the remark registers share: a firm's named text templates with the
// document properties (BIZONYLATRA) and kinds (BIZTIPUS) they apply to, shown as eight
// check columns, and the two kind conditions.
#include "registers/registerquery.h"

#include <QObject>
#include <array>

namespace zef {
class TzefDataSource;
}

struct TTemplateRegisterSpec
{
  const char *Table;     // FOOTEREK
  const char *Key;       // FOOTER_ID
  const char *Generator; // GEN_FOOTER_ID
  const char *Text;      // FOOTER
  const char *TextLabel; // "Lábléc"
  const char *DataModule; // Tdm_FOOTER
  const char *DataSource; // ds_FOOTER
  const char *Dialog;     // Tfrm_FOOTERMOD
};

struct TTemplateBit
{
  const char *Column;  // KP
  const char *Caption; // "Kp-s" (list column)
  const char *Item;    // "Készpénzes (Kp-s)" (dialog item)
};

// The two registers.
const TTemplateRegisterSpec &FooterRegisterSpec();
const TTemplateRegisterSpec &MegjegyzesRegisterSpec();

// The six property bits (1, 2, 4, ... 32) and the two kind bits (1, 2), in bit order.
const std::array<TTemplateBit, 6> &TemplatePropertyBits();
const std::array<TTemplateBit, 2> &TemplateKindBits();

// Builds the query of ARegister: the list, the write-back statements, the defaults.
void SetupTemplateRegister(TRegisterQuery &ARegister, const TTemplateRegisterSpec &ASpec, bool ABTSzamla,
                           bool ABTSzallito);
QString TemplateRegisterSQL(const TTemplateRegisterSpec &ASpec);

// The data module both registers are: the firm's templates by name, limited to the
// templates of invoices or delivery notes by the register's one-shot presets, which the
// construction takes and resets. Commit sends the register's change event (its table).
class TTemplateRegister : public QObject
{
  Q_OBJECT
public:
  ~TTemplateRegister() override;
  zef::TzefFiredacQuery *Query() const { return FQuery.Query.get(); }
  zef::TzefTransaction *Transaction() const { return FQuery.Transaction.get(); }
  zef::TzefDataSource *Source() const { return FSource; }
  bool BTSzamla() const { return FBTSzamla; }
  bool BTSzallito() const { return FBTSzallito; }
  void Commit();

protected:
  TTemplateRegister(const TTemplateRegisterSpec &ASpec, bool &ANextBTSzamla, bool &ANextBTSzallito,
                    zef::TzefDatabaseController *AController, QObject *AOwner);

private:
  const TTemplateRegisterSpec &FSpec;
  TRegisterQuery FQuery;
  zef::TzefDataSource *FSource = nullptr;
  bool FBTSzamla = false;
  bool FBTSzallito = false;
};
