#pragma once
// "Ismétlődő NAV online számla tétel módosítása": the edit dialog of one scheme row: its
// type, text fragment, group and the four accounts (digits only, the account picker on
// the button or F2). Saving a changed account set of a shared group asks first.

#include "common/frm_basedbpaneldialog.h"
#include "registers/registerdbcontrols.h"

#include <array>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class Tdm_NoiTetelek;

namespace zef {
class TzefDBEdit;
}

class Tfrm_NoiTetelMod : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_NoiTetelMod(QWidget *AOwner = nullptr);
  ~Tfrm_NoiTetelMod() override;

  // Called once with the next dialog made, after its construction.
  static std::function<void(Tfrm_NoiTetelMod &)> &OnNextCreate();

  // For a caller that opens the dialog for one known type: the type shows as text.
  void FixedDataTypeSelect();
  // A new row's type, text and four accounts (net, payable, reclaimable, reverse) taken
  // from an invoice line; nothing for a row that is not being inserted.
  void PresetNewRecord(const QString &ATipus, const QString &ASzoveg, const std::array<QString, 4> &AAccounts);
  // The OK check: true when the dialog may close (asks about a shared group).
  bool btn_OKClick();
  // The picker of one account editor (0 net … 3 reverse).
  bool PickAccount(int AIndex);
  // The group list of the current type, as the drop-down shows it.
  void FillGroups();
  // A group of the list chosen: its accounts into the row.
  void GroupChosen(int AIndex);
  // The input-VAT and reverse-charge editors only for supplier schemes.
  void ApplyTipus(bool AUserChange);

  TRegisterDBComboBox *ed_Tipus;
  QLabel *lb_TipusFixed;
  TRegisterDBMemo *ed_Szoveg;
  QComboBox *ed_Csoport;
  zef::TzefDBEdit *ed_Netto, *ed_AfaFizet, *ed_AfaVissza, *ed_AfaFordit;
  QLabel *lb_AfaVissza, *lb_AfaFordit;

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  Tdm_NoiTetelek *Module() const;
  zef::TzefDBEdit *AccountEdit(int AIndex) const;
  std::unique_ptr<TRegisterFieldLink> FGroupLink;
  std::unique_ptr<TRegisterFieldLink> FTipusLink;
  QString FShownTipus;
  bool FTipusKnown = false;
  struct TGroupRow
  {
    QString Name;
    zef::Variant Accounts[4];
  };
  std::vector<TGroupRow> FGroups;
};
