#pragma once
// "Ismétlődő banki séma megadása": the text of a statement line's field and the ledger
// account it stands for, learned into the statement rules while a statement is posted.
#include "knownbankitems.h"

#include "common/frm_ebasedialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

class Tfrm_BankKnownItemMod : public Tfrm_EBASEDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_BankKnownItemMod(QWidget *AOwner = nullptr);

  // Shows the dialog for the line's direction with the proposed text and account; true
  // when confirmed, then the rule is learned (and written) and the values hold what was
  // confirmed.
  static bool Execute(TKnownTerhelesType AType, int AUzletievID, TKnownBankItemKind AKind, QString &AItemText,
                      zef::Variant &AFkvsz);

  // The dialog's state for one rule, without showing it.
  void Prepare(int AUzletievID, TKnownBankItemKind AKind, const QString &AItemText, const zef::Variant &AFkvsz);
  // What OK does: the trimmed values into the store; false when they cannot be confirmed.
  bool Apply(TKnownTerhelesType AType, TKnownBankItemKind AKind, QString &AItemText, zef::Variant &AFkvsz);
  void CheckFkvsz();
  // Picks the account from the chart of accounts of the dialog's business year.
  void SelectFkvsz();

  QLabel *lb_INFORMATION, *lb_TEXT, *lb_FKVSZ, *lb_FKVSZINFO, *lb_ErrorInfo;
  QLineEdit *ed_TEXT, *be_FKVSZ;
  QPushButton *btn_OK, *btn_CANCEL;

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  void UpdateOK();
  int FUzletiEvID = 0;
};
