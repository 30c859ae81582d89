/*
 * Builds two ledger dialogs: a partner's items in a grid grouped by type, from which one is
 * chosen, and a form for the data of a bank entry. The constructors only lay out the windows; the
 * data arrives through SetDataSource, which has to be called afterwards. The first dialog hands
 * the source's dataset to its grid, the second binds its database edits by the field name stored
 * on them.
 */
#include "frm_ledgerdialogs.h"

#include "registers/chart/fsztipus.h"
#include "registers/registerwindowsetup.h"

#include "zef/ui/zefdbedit.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefgridmodel.h"
#include "zef/ui/zefmessageform.h"
#include "zef/ui/zeftaskdialog.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

Tfrm_PARTNERSZAMLAK::Tfrm_PARTNERSZAMLAK(QWidget *AOwner) : Tfrm_EBASEDBPAGECONTROLDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_PARTNERSZAMLAK"));
  setWindowTitle(QStringLiteral("Partner számlái"));
  pc_DBDIALOG->setTabText(0, QStringLiteral("Partner számlái"));
  auto *lay = new QVBoxLayout(ts_DEFAULT);
  gr_SZAMLAK = new zef::TzefGrid(ts_DEFAULT);
  gr_SZAMLAK->setObjectName(QStringLiteral("gr_SZAMLAK"));
  // Field names are plain ASCII, but the captions hold accented UTF-8 text and must go through
  // fromUtf8; with fromLatin1 the "í" of "Típus" would come out as two characters.
  const struct { const char *Field; const char *Caption; const char *Format; bool Visible; } cols[] = {
      {"TIPUS", "Típus", "", true},
      {"BIZONYLATSZAM", "Bizonylatszám", "", true},
      {"ELOJEL", "Előjel", "", true},
      {"FOKONYVISZAMLA", "Főkönyvi szám", "", true},
      {"OSSZEG", "Összeg", "", true},
      {"DEVOSSZEG", "Deviza összeg", "", true},
      {"ARFOLYAM", "Árfolyam", "0,.00### HUF", true},
      {"KONYVELESTETEL_ID", "KONYVELESTETEL_ID", "", false},
      {"KONYVELES_ID", "KONYVELES_ID", "", false}};
  for (const auto &c : cols) {
    zef::TzefGridColumn &col =
        gr_SZAMLAK->AddColumn(QString::fromLatin1(c.Field), QString::fromUtf8(c.Caption), QString::fromUtf8(c.Format));
    // Visibility is set directly on the column after it was added, so the ColumnsChanged call
    // after the loop is needed to let the grid take it over. The reference is used only until the
    // next AddColumn.
    col.Visible = c.Visible;
  }
  gr_SZAMLAK->ColumnsChanged();
  gr_SZAMLAK->View()->setEditTriggers(QAbstractItemView::NoEditTriggers);
  gr_SZAMLAK->SetFilterRowVisible(false);
  gr_SZAMLAK->SetGroupPanelVisible(false);
  gr_SZAMLAK->GroupByFields({QStringLiteral("TIPUS")});
  // TIPUS holds a number, which is shown as its label; a text that is not a number is shown
  // unchanged.
  SetupRegisterColumnText(*gr_SZAMLAK, QStringLiteral("TIPUS"), [](int, const QString &AShown) {
    bool ok = false;
    const int t = AShown.toInt(&ok);
    return ok ? GroupCaption(t) : AShown;
  });
  lay->addWidget(gr_SZAMLAK);
  btn_VALASZT = new QPushButton(QStringLiteral("Választ"), ts_DEFAULT);
  btn_VALASZT->setObjectName(QStringLiteral("btn_VALASZT"));
  connect(btn_VALASZT, &QPushButton::clicked, this, [this] { done(zef::mr::mrOk); });
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btn_VALASZT);
  lay->addLayout(buttons);
  resize(720, 420);
}

QString Tfrm_PARTNERSZAMLAK::GroupCaption(int ATipus) { return TFszTipus::GetDisplayLabel(ATipus); }

void Tfrm_PARTNERSZAMLAK::SetDataSource(zef::TzefDataSource *ASource)
{
  // A null source empties the grid. The grouping by TIPUS is applied again once the new dataset is
  // in place.
  gr_SZAMLAK->SetDataSet(ASource ? ASource->DataSet() : nullptr);
  gr_SZAMLAK->GroupByFields({QStringLiteral("TIPUS")});
}

bool Tfrm_PARTNERSZAMLAK::event(QEvent *AEvent)
{
  // Every group is collapsed whenever the window comes forward.
  if (AEvent->type() == QEvent::WindowActivate && gr_SZAMLAK->Model())
    gr_SZAMLAK->Model()->ExpandAll(false);
  // The activation is not consumed: the base class still gets this event like all the others.
  return Tfrm_EBASEDBPAGECONTROLDIALOG::event(AEvent);
}

namespace {
// The field name is also kept in the FieldName property, because the data source comes later and
// SetDataSource has to know which field belongs to the edit.
zef::TzefDBEdit *entryEdit(QWidget *AParent, const char *AField, bool AReadOnly = false)
{
  zef::TzefDBEdit *e = RegisterTextEdit(AParent, nullptr, AField, 0);
  e->setProperty("FieldName", QString::fromLatin1(AField));
  e->setReadOnly(AReadOnly);
  return e;
}
} // namespace

Tfrm_KONYVELESBANKMOD::Tfrm_KONYVELESBANKMOD(QWidget *AOwner) : Tfrm_EBASEDBPAGECONTROLDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_KONYVELESBANKMOD"));
  setWindowTitle(QStringLiteral("Könyvelési adatok megadása"));
  pc_DBDIALOG->setTabText(0, QStringLiteral("Csoportos könyvelés"));
  auto *lay = new QVBoxLayout(ts_DEFAULT);
  auto *formHost = new QWidget(ts_DEFAULT);
  QFormLayout *form = RegisterPageForm(formHost);
  form->addRow(QStringLiteral("Könyvelés dátuma:"), entryEdit(formHost, "KONYVELESDATUMA"));
  form->addRow(QStringLiteral("Naplósorszám:"), entryEdit(formHost, "NAPLOSORSZAM", true));
  form->addRow(QStringLiteral("Bizonylatszám:"), entryEdit(formHost, "BIZONYLATSZAM"));
  form->addRow(QStringLiteral("Megnevezés:"), entryEdit(formHost, "MEGNEVEZES"));
  form->addRow(QStringLiteral("Napló:"), entryEdit(formHost, "NAPLOMEGNEV", true));
  form->addRow(QStringLiteral("Üzleti év:"), entryEdit(formHost, "UZLETIEV_ID", true));
  // The combo and the two line edits below are not TzefDBEdit objects, so SetDataSource passes
  // over them. No member keeps them either, so other code has to find them by object name.
  auto *bank = new QComboBox(formHost);
  bank->setObjectName(QStringLiteral("lcb_BANKNAPLO"));
  form->addRow(QStringLiteral("Bankszámla napló:"), bank);
  auto *fkvsz = new QLineEdit(formHost);
  fkvsz->setObjectName(QStringLiteral("ed_BANKIFKVSZ"));
  form->addRow(QStringLiteral("Banki fkvsz.:"), fkvsz);
  auto *nyito = new QLineEdit(formHost);
  nyito->setObjectName(QStringLiteral("ed_NYITOEGYENLEG"));
  form->addRow(QStringLiteral("Nyitó egyenleg:"), nyito);
  auto *jelleg = new QWidget(formHost);
  auto *jl = new QHBoxLayout(jelleg);
  jl->setContentsMargins(0, 0, 0, 0);
  // Both radio buttons have the same parent, and Qt makes such siblings exclude each other; moved
  // to different parents, both could be checked at once.
  auto *fsz = new QRadioButton(QStringLiteral("Folyószámlás"), jelleg);
  fsz->setChecked(true);
  jl->addWidget(fsz);
  jl->addWidget(new QRadioButton(QStringLiteral("Nem folyószámlás"), jelleg));
  form->addRow(QString(), jelleg);
  lay->addWidget(formHost);
  auto *bar = new QToolBar(ts_DEFAULT);
  bar->setObjectName(QStringLiteral("tb_TETELEK"));
  for (const char *c : {"Új előírás", "Új jóváírás", "Új terhelés", "Módosít", "Törlés"})
    bar->addAction(QString::fromUtf8(c));
  lay->addWidget(bar);
  lay->addStretch();
  resize(480, 480);
}

void Tfrm_KONYVELESBANKMOD::SetDataSource(zef::TzefDataSource *ASource)
{
  // The search goes down through nested widgets, so it reaches the edits inside formHost. An edit
  // made without entryEdit would have no FieldName and be bound to an empty field name.
  for (zef::TzefDBEdit *e : findChildren<zef::TzefDBEdit *>())
    e->Bind(ASource, e->property("FieldName").toString());
}
