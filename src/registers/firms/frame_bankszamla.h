#pragma once
// The bank-account editors shared by the partner, firm and person account dialogs. The
// frame has no data source of its own: each dialog binds the editors.
#include <QFrame>

namespace zef {
class TzefDataSource;
class TzefDBEdit;
class TzefDBLookupCombobox;
} // namespace zef

class Tframe_BANKSZAMLA : public QFrame
{
  Q_OBJECT
public:
  explicit Tframe_BANKSZAMLA(QWidget *AParent = nullptr);
  // Binds the editors to the usual columns of an account row and the currency lookup to
  // a list keyed by PENZNEM_ID that shows DEVIZANEM; without a list the currency row is
  // left out (a person's account has no currency).
  void Bind(zef::TzefDataSource *ASource, zef::TzefDataSource *APenznemek);

  zef::TzefDBEdit *me_BANKSZAMLASZAM_GIRO = nullptr, *ed_BANKSZAMLASZAM_IBAN = nullptr, *ed_SWIFT = nullptr,
                  *ed_MEGNEVEZES = nullptr, *ed_BANK = nullptr;
  zef::TzefDBLookupCombobox *lcb_PENZNEM = nullptr;
};
