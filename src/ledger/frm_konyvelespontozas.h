#pragma once
#include <functional>
// "Kiegyenlítések összepontozása": settlements booked without naming their charge, each
// with the charges it pays and the part of each, handed to the database pair by pair in
// the entries list's transaction.
#include "konyvelespontozas.h"

#include "common/frm_ebasedialog.h"

class QComboBox;
class QToolButton;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class Tdm_KONYVELES;

class Tfrm_KonyvelesPontozas : public Tfrm_EBASEDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_KonyvelesPontozas(QWidget *AOwner = nullptr, Tdm_KONYVELES *ADataModule = nullptr);
  static bool Execute(Tdm_KONYVELES *ADataModule);
  static void RegisterModule();

  QComboBox *cb_UzletiEv, *cb_Jelleg, *cb_Partner;
  QToolButton *btn_Partner = nullptr; // "…" (F2): the partner picker
  // The partner picker (replaceable in tests): true with the chosen partner in AValue.
  std::function<bool(zef::Variant &AValue)> PickPartner;
  QTreeWidget *tl_Kiegyenlites;
  QPushButton *btn_OK, *btn_CANCEL;
  TKonyvelesPontozas Tree;

  // Loads the settlements of the filters (asks first when pairs would be lost).
  void ReopenKiegyenlites();
  // The add button of a root: a charge through the open-items window.
  void AddEloiras(int ARoot);
  void Ok();

protected:
  bool eventFilter(QObject *AObject, QEvent *AEvent) override;

private:
  void Rebuild();
  Tdm_KONYVELES *FDm;
  bool FLoading = false;
};
