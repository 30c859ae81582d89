#include "frm_rendezetlenszamlak.h"

#include "common/firmconfig.h"
#include "shell/dm_datacommon.h"
#include "shell/shellsql.h"

#include "zef/common/dialogs.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/ui/zefuimodules.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

using zef::Currency;
using zef::Variant;

namespace {

enum TCol { cV, cSzamlaszam, cFizhat, cPartner, cBrutto, cTartozas, cDev, cKiegy, cArfolyam, cDatum, cCount };

QString Money(const Currency &A, int ADecimals) { return A.ToString(ADecimals, u',', QChar(0x00A0)); }

QString DateText(const Variant &A)
{
  return A.IsNull() || A.IsEmpty() ? QString() : A.AsDateTime().ToQDate().toString(QStringLiteral("yyyy.MM.dd."));
}

} // namespace

Tfrm_RENDEZETLENSZAMLAK::Tfrm_RENDEZETLENSZAMLAK(QWidget *AOwner, zef::TzefDatabaseController *AController)
  : Tfrm_EBASEBUTTONDIALOG(AOwner),
    FController(AController ? AController : zef::TZefDBControllers::Instance().MainController())
{
  setObjectName(QStringLiteral("frm_RENDEZETLENSZAMLAK"));
  setWindowTitle(QStringLiteral("Rendezetlen számlák"));
  btn_OK->setText(QStringLiteral("Választ"));
  auto *l = new QVBoxLayout(pnl_DIALOG);
  auto *search = new QHBoxLayout;
  search->addWidget(new QLabel(QStringLiteral("&Keresés"), pnl_DIALOG));
  ed_KERESES = new QLineEdit(pnl_DIALOG);
  ed_KERESES->setObjectName(QStringLiteral("ed_KERESES"));
  search->addWidget(ed_KERESES, 1);
  l->addLayout(search);

  tb_SECOND = new QToolBar(pnl_DIALOG);
  tb_SECOND->addWidget(new QLabel(QStringLiteral("Jelleg:"), tb_SECOND));
  rb_VEVO = new QRadioButton(QStringLiteral("&Vevő"), tb_SECOND);
  rb_SZALLITO = new QRadioButton(QStringLiteral("&Szállító"), tb_SECOND);
  auto *group = new QButtonGroup(this);
  group->addButton(rb_VEVO, 1);
  group->addButton(rb_SZALLITO, 2);
  rb_VEVO->setChecked(true);
  tb_SECOND->addWidget(rb_VEVO);
  tb_SECOND->addWidget(rb_SZALLITO);
  tb_SECOND->addWidget(new QLabel(QStringLiteral(" &Gazdasági esemény "), tb_SECOND));
  cb_GAZDESEMENY = new QComboBox(tb_SECOND);
  cb_GAZDESEMENY->setObjectName(QStringLiteral("cb_GAZDESEMENY"));
  cb_GAZDESEMENY->setMinimumWidth(180);
  tb_SECOND->addWidget(cb_GAZDESEMENY);
  tb_SECOND->addWidget(new QLabel(QStringLiteral(" &Ellenörző összeg "), tb_SECOND));
  ed_ELLENORZO = new QLineEdit(tb_SECOND);
  ed_ELLENORZO->setObjectName(QStringLiteral("ed_ELLENORZO"));
  ed_ELLENORZO->setMaximumWidth(110);
  tb_SECOND->addWidget(ed_ELLENORZO);
  tb_SECOND->addWidget(new QLabel(QStringLiteral(" &Pénznem "), tb_SECOND));
  cb_PENZNEM = new QComboBox(tb_SECOND);
  cb_PENZNEM->setObjectName(QStringLiteral("cb_PENZNEM"));
  tb_SECOND->addWidget(cb_PENZNEM);
  tb_SECOND->addWidget(new QLabel(QStringLiteral(" Ár&folyam "), tb_SECOND));
  ed_ARFOLYAM = new QLineEdit(tb_SECOND);
  ed_ARFOLYAM->setObjectName(QStringLiteral("ed_ARFOLYAM"));
  ed_ARFOLYAM->setClearButtonEnabled(true);
  ed_ARFOLYAM->setMaximumWidth(90);
  tb_SECOND->addWidget(ed_ARFOLYAM);
  l->addWidget(tb_SECOND);

  tb_THIRD = new QToolBar(pnl_DIALOG);
  btn_OSSZESJELOL = new QPushButton(QStringLiteral("Összeset megjelöl"), tb_THIRD);
  btn_OSSZESTOROL = new QPushButton(QStringLiteral("Összes jelölést eltávolít"), tb_THIRD);
  tb_THIRD->addWidget(btn_OSSZESJELOL);
  tb_THIRD->addWidget(btn_OSSZESTOROL);
  l->addWidget(tb_THIRD);

  tv_RENDEZETLEN = new QTableWidget(0, cCount, pnl_DIALOG);
  tv_RENDEZETLEN->setObjectName(QStringLiteral("tv_RENDEZETLEN"));
  tv_RENDEZETLEN->setHorizontalHeaderLabels({QStringLiteral("V"), QStringLiteral("Számlaszám"),
                                             QStringLiteral("Fiz.hat."), QStringLiteral("Partner"),
                                             QStringLiteral("Bruttó"), QStringLiteral("Tartozás"), QStringLiteral("Dev."),
                                             QStringLiteral("Kiegyenlítés"), QStringLiteral("Árfolyam"),
                                             QStringLiteral("Kiegyen. dátum")});
  tv_RENDEZETLEN->horizontalHeaderItem(cFizhat)->setToolTip(QStringLiteral("Fizetési határidő"));
  tv_RENDEZETLEN->horizontalHeaderItem(cDatum)->setToolTip(QStringLiteral("Kiegyenlítés dátuma"));
  tv_RENDEZETLEN->setSelectionBehavior(QAbstractItemView::SelectRows);
  tv_RENDEZETLEN->verticalHeader()->hide();
  tv_RENDEZETLEN->setColumnWidth(cV, 28);
  tv_RENDEZETLEN->setColumnWidth(cPartner, 180);
  l->addWidget(tv_RENDEZETLEN, 1);
  lb_FOOTER = new QLabel(pnl_DIALOG);
  lb_FOOTER->setObjectName(QStringLiteral("lb_FOOTER"));
  lb_FOOTER->setAlignment(Qt::AlignRight);
  l->addWidget(lb_FOOTER);
  resize(900, 520);

  zef::TzefDataSetPtr pn = FController->ExecSQLResult(QStringLiteral("select PENZNEM_ID, DEVIZANEM from PENZNEMEK order by PENZNEM_ID"));
  for (pn->First(); !pn->Eof(); pn->Next())
    cb_PENZNEM->addItem(pn->Fields(1).Value().AsString(), pn->Fields(0).AsInteger());
  Rules.Devizanem = [this](int APn) {
    const int i = cb_PENZNEM->findData(APn);
    return i < 0 ? QString::number(APn) : cb_PENZNEM->itemText(i);
  };
  Rules.GetArfolyam = [](int APn, zef::TDateTime ADatum) {
    const Variant v = dm_DataCommon ? dm_DataCommon->GetArfolyam(APn, ADatum, true) : Variant::Null();
    const TRate r = TRate::FromVariant(v);
    return r.Raw() > 0 ? r : TRate::FromRaw(TRate::Scale);
  };

  connect(group, &QButtonGroup::idClicked, this, [this](int) { Reopen(); });
  connect(ed_KERESES, &QLineEdit::textChanged, this, [this](const QString &AText) {
    for (int r = 0; r < int(Rows.size()); ++r)
      if (Rows[size_t(r)].PartnerNev.startsWith(AText, Qt::CaseInsensitive)) {
        tv_RENDEZETLEN->setCurrentCell(r, cPartner);
        break;
      }
  });
  connect(cb_PENZNEM, &QComboBox::currentIndexChanged, this, [this](int) {
    if (!FFilling)
      SetKonyvelPenznemID(cb_PENZNEM->currentData().toInt());
  });
  connect(ed_ARFOLYAM, &QLineEdit::textChanged, this, [this](const QString &AText) {
    const std::optional<TRate> r = TRate::Parse(AText.trimmed());
    Rules.ToolbarArfolyam = AText.trimmed().isEmpty() || !r ? std::nullopt : r;
  });
  connect(btn_OSSZESJELOL, &QPushButton::clicked, this, [this] {
    for (int r = 0; r < int(Rows.size()); ++r)
      if (!Rows[size_t(r)].Checked)
        ToggleRow(r);
  });
  connect(btn_OSSZESTOROL, &QPushButton::clicked, this, [this] {
    for (int r = 0; r < int(Rows.size()); ++r)
      if (Rows[size_t(r)].Checked)
        ToggleRow(r);
  });
  connect(tv_RENDEZETLEN, &QTableWidget::cellClicked, this, [this](int ARow, int ACol) {
    if (ACol == cV && !FSimpleMode)
      ToggleRow(ARow);
  });
  connect(tv_RENDEZETLEN, &QTableWidget::cellDoubleClicked, this, [this](int ARow, int ACol) {
    if (ACol == cKiegy || ACol == cDatum)
      return;
    if (!FSimpleMode && !Rows[size_t(ARow)].Checked)
      ToggleRow(ARow);
    btn_OK->click();
  });
  connect(tv_RENDEZETLEN, &QTableWidget::cellChanged, this, [this](int ARow, int ACol) {
    if (FFilling || ARow < 0 || ARow >= int(Rows.size()))
      return;
    TRendezetlenSor &s = Rows[size_t(ARow)];
    const QString text = tv_RENDEZETLEN->item(ARow, ACol)->text().remove(QChar(0x00A0)).remove(u' ');
    if (ACol == cKiegy && s.Checked) {
      if (const std::optional<Currency> c = Currency::Parse(text, u','))
        Rules.SetOsszegKonyvel(s, *c);
    } else if (ACol == cDatum && s.Checked) {
      const QDate d = QDate::fromString(text, QStringLiteral("yyyy.MM.dd."));
      if (d.isValid())
        Rules.SetKiegyenlitesDatuma(s, zef::TDateTime::FromQDate(d));
    }
    ShowRow(ARow);
    UpdateFooter();
  });
  disconnect(btn_OK, nullptr, this, nullptr);
  connect(btn_OK, &QPushButton::clicked, this, [this] {
    if (ValidateSelection())
      accept();
  });
}

Tfrm_RENDEZETLENSZAMLAK::~Tfrm_RENDEZETLENSZAMLAK() = default;

int Tfrm_RENDEZETLENSZAMLAK::FSzJelleg() const { return rb_SZALLITO->isChecked() ? 2 : 1; }

void Tfrm_RENDEZETLENSZAMLAK::SetFSzJelleg(int16_t AJelleg)
{
  (AJelleg == 2 ? rb_SZALLITO : rb_VEVO)->setChecked(true);
}

void Tfrm_RENDEZETLENSZAMLAK::SetSimpleMode(bool AValue)
{
  FSimpleMode = AValue;
  for (int c : {cV, cDatum, cKiegy, cDev})
    tv_RENDEZETLEN->setColumnHidden(c, AValue);
  lb_FOOTER->setVisible(!AValue);
}

void Tfrm_RENDEZETLENSZAMLAK::SetBankMode()
{
  FBankMode = true;
  SetSimpleMode(true);
  tb_SECOND->hide();
  tb_THIRD->hide();
  tv_RENDEZETLEN->setSelectionMode(QAbstractItemView::MultiSelection);
  lb_FOOTER->setVisible(true);
  connect(tv_RENDEZETLEN, &QTableWidget::itemSelectionChanged, this, [this] { UpdateFooter(); });
}

void Tfrm_RENDEZETLENSZAMLAK::SetKonyvelPenznemID(int APenznemID)
{
  Rules.KonyvelPenznemID = APenznemID;
  zef::TzefDataSetPtr d = FController->ExecSQLResult(
      QStringLiteral("select FOKONYVTIZEDES from SP_DEVIZANEM_FOKONYVTIZEDES(:CEG, :PN, 0)"),
      {QStringLiteral("CEG"), QStringLiteral("PN")}, {Variant(TFirmConfig::Instance().CurrentFirmID), Variant(APenznemID)},
      FTransaction);
  d->First();
  Rules.KonyvelKerekites = d->Eof() ? 0 : d->Fields(0).AsInteger();
  FFilling = true;
  const int i = cb_PENZNEM->findData(APenznemID);
  if (i >= 0)
    cb_PENZNEM->setCurrentIndex(i);
  FFilling = false;
}

void Tfrm_RENDEZETLENSZAMLAK::LoadGazdEsemenyek()
{
  const Variant current = cb_GAZDESEMENY->currentData().isValid() ? Variant(cb_GAZDESEMENY->currentData().toInt())
                                                                   : Variant::Null();
  cb_GAZDESEMENY->clear();
  zef::TzefDataSetPtr ds = FController->ExecSQLResult(
      QStringLiteral("select GAZDASAGIESEMENY_ID, MEGNEVEZES from GAZDASAGIESEMENYEK where CEG_ID = :CEG and "
                     "UZLETIEV_ID = :EV and FSZJELLEG = :F and AFATIPUS = 20 order by MEGNEVEZES"),
      {QStringLiteral("CEG"), QStringLiteral("EV"), QStringLiteral("F")},
      {Variant(TFirmConfig::Instance().CurrentFirmID), Variant(FUzletiEvID), Variant(int16_t(FSzJelleg()))}, FTransaction);
  for (ds->First(); !ds->Eof(); ds->Next())
    cb_GAZDESEMENY->addItem(ds->Fields(1).Value().AsString(), ds->Fields(0).AsInteger());
  if (!current.IsNull())
    cb_GAZDESEMENY->setCurrentIndex(cb_GAZDESEMENY->findData(current.AsInteger()));
}

void Tfrm_RENDEZETLENSZAMLAK::Reopen()
{
  Rules.SelectedCount = 0;
  zef::TzefDataSetPtr ds = FController->ExecSQLResult(
      ShellSQLStore().GetSQL(QStringLiteral("Konyveles\\rendezetlen_sel")),
      {QStringLiteral("CURRENT_CEG_ID"), QStringLiteral("FSZJELLEG"), QStringLiteral("ALLRENDEZETLEN"),
       QStringLiteral("PENZNEM_ID"), QStringLiteral("PARTNER_ID")},
      {Variant(TFirmConfig::Instance().CurrentFirmID), Variant(int16_t(FSzJelleg())), FAllRendezetlen, FPenznemIDIn,
       FPartnerID},
      FTransaction);
  Rows.clear();
  const auto f = [&](const char *AName) { return ds->FieldByName(QString::fromLatin1(AName)).Value(); };
  const auto i = [&](const char *AName) {
    const Variant v = f(AName);
    return v.IsNull() ? 0 : v.AsInteger();
  };
  const auto m = [&](const char *AName) {
    const Variant v = f(AName);
    return v.IsNull() ? Currency() : v.AsCurrency();
  };
  for (ds->First(); !ds->Eof(); ds->Next()) {
    TRendezetlenSor s;
    s.KonyvelesTetelCsoportID = i("KONYVELESTETELCSOPORT_ID");
    s.KonyvelesID = i("KONYVELES_ID");
    s.PartnerID = f("PARTNER_ID");
    s.PartnerNev = f("PARTNER_NEV").IsNull() ? QString() : f("PARTNER_NEV").AsString();
    s.Szamlaszam = f("SZAMLASZAM").AsString();
    s.Bizonylatszam = f("BIZONYLATSZAM").IsNull() ? QString() : f("BIZONYLATSZAM").AsString();
    s.Brutto = m("BRUTTO");
    s.Kiegyenlitve = m("KIEGYENLITVE");
    s.Tartozas = m("TARTOZAS");
    s.EloirPenznemID = std::max(1, i("ELOIRPENZNEM_ID"));
    s.DiffPenznemID = std::max(1, i("DIFF_PENZNEM_ID"));
    s.KerekitesEloirNew = i("KEREKITES_ELOIR_NEW");
    s.Kerekites = i("KEREKITES");
    s.KataAdozo = i("KATA_ADOZO") == 1;
    s.FizHat = f("SZ_FIZHAT");
    s.Kelte = f("KELTE");
    s.Devizanem = f("DEVIZANEM").IsNull() ? QString() : f("DEVIZANEM").AsString();
    s.Penznem = f("PENZNEM").IsNull() ? QString() : f("PENZNEM").AsString();
    s.PenznemID = std::max(1, i("PENZNEM_ID"));
    s.Osszeg = m("OSSZEG");
    Rows.push_back(std::move(s));
  }
  FFilling = true;
  tv_RENDEZETLEN->setRowCount(int(Rows.size()));
  for (int r = 0; r < int(Rows.size()); ++r)
    ShowRow(r);
  FFilling = false;
  cb_PENZNEM->setEnabled(FEnablePenznemChange && Rules.SelectedCount == 0);
  if (!FSimpleMode && !FBankMode)
    LoadGazdEsemenyek();
  UpdateFooter();
}

void Tfrm_RENDEZETLENSZAMLAK::ShowRow(int ARow)
{
  const bool filling = FFilling;
  FFilling = true;
  const TRendezetlenSor &s = Rows[size_t(ARow)];
  const auto set = [&](int ACol, const QString &AText, bool AEditable = false, Qt::Alignment AAlign = Qt::AlignLeft) {
    QTableWidgetItem *item = tv_RENDEZETLEN->item(ARow, ACol);
    if (!item) {
      item = new QTableWidgetItem;
      tv_RENDEZETLEN->setItem(ARow, ACol, item);
    }
    item->setText(AText);
    item->setTextAlignment(AAlign | Qt::AlignVCenter);
    item->setFlags(AEditable ? item->flags() | Qt::ItemIsEditable : item->flags() & ~Qt::ItemIsEditable);
  };
  set(cV, s.Checked ? QStringLiteral("✔") : QString(), false, Qt::AlignHCenter);
  set(cSzamlaszam, s.Szamlaszam);
  set(cFizhat, DateText(s.FizHat));
  set(cPartner, s.PartnerNev);
  set(cBrutto, Money(s.Brutto, s.KerekitesEloirNew) + u' ' + s.Penznem, false, Qt::AlignRight);
  set(cTartozas, Money(s.Tartozas, s.Kerekites) + u' ' + Rules.Devizanem(s.DiffPenznemID), false, Qt::AlignRight);
  set(cDev, s.Devizanem);
  set(cKiegy, s.OsszegKonyvel ? Money(*s.OsszegKonyvel, Rules.KerekitesKonyvel(s)) : QString(), s.Checked, Qt::AlignRight);
  const std::optional<TRate> disp = Rules.KonyvelPenznemID != 1 ? s.ArfolyamKonyvel
                                    : (s.EloirPenznemID != 1 ? s.ArfolyamEloir : std::nullopt);
  set(cArfolyam, disp ? disp->ToString().replace(u'.', u',') : QString(), false, Qt::AlignRight);
  set(cDatum, s.KiegyenlitesDatuma ? s.KiegyenlitesDatuma->ToQDate().toString(QStringLiteral("yyyy.MM.dd.")) : QString(),
      s.Checked);
  FFilling = filling;
}

void Tfrm_RENDEZETLENSZAMLAK::ToggleRow(int ARow)
{
  if (ARow < 0 || ARow >= int(Rows.size()))
    return;
  TRendezetlenSor &s = Rows[size_t(ARow)];
  if (s.Checked)
    Rules.Untick(s);
  else {
    const QString message = Rules.Tick(s);
    if (!message.isEmpty())
      zef::ShowMessageOK(message);
  }
  ShowRow(ARow);
  cb_PENZNEM->setEnabled(FEnablePenznemChange && Rules.SelectedCount == 0);
  UpdateFooter();
}

int Tfrm_RENDEZETLENSZAMLAK::CurrentRow() const { return tv_RENDEZETLEN->currentRow(); }

std::vector<int> Tfrm_RENDEZETLENSZAMLAK::SelectedRows() const
{
  std::vector<int> out;
  for (const QModelIndex &i : tv_RENDEZETLEN->selectionModel()->selectedRows())
    out.push_back(i.row());
  std::sort(out.begin(), out.end());
  return out;
}

void Tfrm_RENDEZETLENSZAMLAK::UpdateFooter()
{
  if (FBankMode) {
    Currency sum;
    QSet<int> currencies;
    const std::vector<int> rows = SelectedRows();
    for (int r : rows) {
      sum += Rows[size_t(r)].Tartozas;
      currencies.insert(Rows[size_t(r)].DiffPenznemID);
    }
    if (rows.empty())
      lb_FOOTER->setText(Money(sum, 0) + QStringLiteral(" HUF"));
    else if (currencies.size() == 1)
      lb_FOOTER->setText(Money(sum, Rows[size_t(rows.front())].Kerekites) + u' ' +
                         Rules.Devizanem(Rows[size_t(rows.front())].DiffPenznemID));
    else
      lb_FOOTER->setText(Money(sum, 2));
    return;
  }
  Currency sum;
  for (const TRendezetlenSor &s : Rows)
    if (s.Checked && s.OsszegKonyvel)
      sum += *s.OsszegKonyvel;
  lb_FOOTER->setText(QStringLiteral("Kiegyenlítés: ") + Money(sum, Rules.KonyvelKerekites) + u' ' +
                     Rules.Devizanem(Rules.KonyvelPenznemID));
}

bool Tfrm_RENDEZETLENSZAMLAK::ValidateSelection()
{
  if (FSimpleMode || FBankMode)
    return true;
  std::vector<const TRendezetlenSor *> selected;
  for (const TRendezetlenSor &s : Rows)
    if (s.Checked)
      selected.push_back(&s);
  const bool hasEvent = cb_GAZDESEMENY->currentIndex() >= 0;
  bool eventOK = false;
  if (hasEvent) {
    zef::TzefDataSetPtr ds = FController->ExecSQLResult(
        ShellSQLStore().GetSQL(QStringLiteral("Gazdesem\\checkgazdesemkiegyenlites")),
        {QStringLiteral("CEG_ID"), QStringLiteral("GAZDASAGIESEMENY_ID")},
        {Variant(TFirmConfig::Instance().CurrentFirmID), Variant(cb_GAZDESEMENY->currentData().toInt())}, FTransaction);
    eventOK = !ds->IsEmpty();
  }
  std::optional<Currency> control;
  if (!ed_ELLENORZO->text().trimmed().isEmpty())
    control = Currency::Parse(ed_ELLENORZO->text().trimmed().remove(u' ').remove(QChar(0x00A0)), u',');
  const QString message = TRendezetlenSzamlak::Validate(selected, hasEvent, eventOK, Rules.KonyvelPenznemID, control);
  if (message.isEmpty())
    return true;
  zef::ShowMessageOK(message);
  return false;
}

bool Tfrm_RENDEZETLENSZAMLAK::SelectKotesszam(int AUzletiEvID, zef::TDateTime ADatum, const Variant &APartnerID,
                                              int16_t AJelleg, zef::TzefTransaction *ATransaction, int &APenznemID,
                                              bool AModosit, bool AMultipleSelection, int &AGazdesemenyID,
                                              std::unique_ptr<QList<TKiegyRecord>> &AKiegyList,
                                              bool AEnabledPenznemChange)
{
  Tfrm_RENDEZETLENSZAMLAK f;
  f.FEnablePenznemChange = AEnabledPenznemChange;
  f.Rules.MultipleSelection = AMultipleSelection;
  f.Rules.Modosit = AModosit;
  f.FUzletiEvID = AUzletiEvID;
  f.FTransaction = ATransaction;
  f.SetKonyvelPenznemID(APenznemID);
  f.FPartnerID = APartnerID;
  f.Rules.LastTeljido = ADatum;
  f.SetFSzJelleg(AJelleg == 2 ? 2 : 1);
  f.Reopen();
  if (AGazdesemenyID > 0)
    f.cb_GAZDESEMENY->setCurrentIndex(f.cb_GAZDESEMENY->findData(AGazdesemenyID));
  AKiegyList.reset();
  if (f.exec() != QDialog::Accepted)
    return false;
  APenznemID = f.Rules.KonyvelPenznemID;
  AGazdesemenyID = f.cb_GAZDESEMENY->currentData().toInt();
  AKiegyList = std::make_unique<QList<TKiegyRecord>>();
  for (const TRendezetlenSor &s : f.Rows)
    if (s.Checked)
      AKiegyList->append(TRendezetlenSzamlak::ToKiegyRecord(s, f.Rules.KerekitesKonyvel(s)));
  return true;
}

bool Tfrm_RENDEZETLENSZAMLAK::SelectKotesszam(int16_t AFSZJelleg, Variant &APartnerID, Variant &AKotesszam,
                                              int &AEloirPenznemID, int &aKerekit)
{
  Tfrm_RENDEZETLENSZAMLAK f;
  f.SetBankMode();
  f.SetFSzJelleg(AFSZJelleg);
  f.FPartnerID = APartnerID;
  f.FAllRendezetlen = Variant(int16_t(0));
  f.Reopen();
  if (f.Rows.empty()) {
    zef::ShowMessageOK(QStringLiteral("Nincs kiválasztható rendezetlen előírás"), zef::TzefDialogKind::dkError);
    return false;
  }
  if (f.exec() != QDialog::Accepted)
    return false;
  QStringList numbers;
  for (int r : f.SelectedRows())
    numbers << f.Rows[size_t(r)].Szamlaszam;
  if (!numbers.isEmpty()) {
    AKotesszam = Variant(numbers.join(u','));
    const int cur = f.CurrentRow() >= 0 ? f.CurrentRow() : f.SelectedRows().front();
    APartnerID = f.Rows[size_t(cur)].PartnerID;
    AEloirPenznemID = f.Rows[size_t(cur)].EloirPenznemID;
    aKerekit = f.Rows[size_t(cur)].KerekitesEloirNew;
  }
  return true;
}

bool Tfrm_RENDEZETLENSZAMLAK::GetEloiras(const Variant &APartnerID, const Variant &AFszJelleg, const Variant &APenznemIDIn,
                                         zef::TzefTransaction *ATransaction, Variant &AKonyvID, Variant &ABizSzam,
                                         Variant &APenznemIDOut, Variant &APenznem, Variant &AKerekites, Variant &AKelte,
                                         Variant &AOsszeg)
{
  AKonyvID = ABizSzam = APenznemIDOut = APenznem = AKerekites = AKelte = AOsszeg = Variant::Null();
  Tfrm_RENDEZETLENSZAMLAK f;
  f.FPenznemIDIn = APenznemIDIn;
  f.SetSimpleMode(true);
  f.tb_SECOND->hide();
  f.tb_THIRD->hide();
  f.SetFSzJelleg(int16_t(AFszJelleg.IsNull() ? 1 : AFszJelleg.AsInteger()));
  f.FPartnerID = APartnerID;
  f.FTransaction = ATransaction;
  f.Reopen();
  if (f.Rows.empty()) {
    zef::ShowMessageOK(QStringLiteral("Nincs kiválasztható rendezetlen előírás"), zef::TzefDialogKind::dkError);
    return false;
  }
  if (f.exec() != QDialog::Accepted || f.CurrentRow() < 0)
    return false;
  const TRendezetlenSor &s = f.Rows[size_t(f.CurrentRow())];
  AKonyvID = Variant(s.KonyvelesID);
  ABizSzam = Variant(s.Bizonylatszam);
  APenznemIDOut = Variant(s.PenznemID);
  APenznem = Variant(s.Penznem);
  AKerekites = Variant(s.Kerekites);
  AKelte = s.Kelte;
  AOsszeg = Variant(s.Osszeg);
  return true;
}

void Tfrm_RENDEZETLENSZAMLAK::RegisterModule()
{
  zef::zefuiModules().RegisterModule<Tfrm_RENDEZETLENSZAMLAK>(QString(), -7000, QString(), true);
}
