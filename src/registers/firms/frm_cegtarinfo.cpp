/*
 * Looks a company up in the register by name, registration number or tax number and shows the
 * answer in a modal window of read-only labels. Each public entry passes the search text and a
 * pointer to the matching setter to Execute. Lookup calls that setter on a new data object, and
 * the call itself runs the query, so the results are read from the same object afterwards. The
 * window opens only when a company name came back.
 */
#include "frm_cegtarinfo.h"

#include "nemzeticegtar.h"
#include "registers/registerservicesettings.h"


#include "zef/common/dialogs.h"
#include "zef/common/zefexception.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The data is read only while the labels are built; no reference to it is kept.
Tfrm_CEGTARINFO::Tfrm_CEGTARINFO(const TNemzetiCegtar &AData, QWidget *AOwner) : Tfrm_EBASEDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_CEGTARINFO"));
  setWindowTitle(QStringLiteral("Cég információ (Nemzeti Cégtár )"));
  auto *v = new QVBoxLayout(this);
  // Labels and group boxes are created without a parent here; adding them to the layouts hands
  // them to the dialog.
  auto row = [](QFormLayout *AForm, const char *ALabel, const QString &AText) {
    auto *l = new QLabel(AText);
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    AForm->addRow(QString::fromUtf8(ALabel), l);
  };
  auto *main = new QFormLayout;
  v->addLayout(main);
  row(main, "Rövidített név:", AData.ShortName);
  row(main, "Teljes név:", AData.FullName);
  row(main, "Székhely:", AData.Address);
  row(main, "Alapítás éve:", AData.Founded);
  row(main, "Adószám:", AData.TaxNo);
  row(main, "Főtevékenység:", AData.MainActivity);
  auto *pos = new QGroupBox(QStringLiteral("Pozitív információk"));
  auto *pf = new QFormLayout(pos);
  row(pf, "Közbeszerzést nyert:", AData.Procurement);
  row(pf, "EU pályázatot nyert:", AData.EUTender);
  row(pf, "Egyéb pozitív információ:", AData.OtherPositive);
  v->addWidget(pos);
  auto *neg = new QGroupBox(QStringLiteral("Negatív információk"));
  auto *nf = new QFormLayout(neg);
  row(nf, "Hatályos negatív információ:", AData.OperativeNegInformation);
  row(nf, "Lezárt negatív információ:", AData.ClosedNegInformation);
  row(nf, "Egyszeri negatív információ:", AData.SingleNegInformation);
  v->addWidget(neg);
  auto *rest = new QFormLayout;
  v->addLayout(rest);
  row(rest, "Cégbejegyzésre jogosultak:", AData.InCorporation);
  row(rest, "Üzletkötési javaslat:", AData.Proposal);
  auto *note = new QLabel(QStringLiteral("Az adatok hitelességéért felelőséget nem vállalunk!"));
  v->addWidget(note);
  const TRegisterServiceSettings &s = TRegisterServiceSettings::Instance();
  // Both addresses go into one arg call, so a "%2F" inside the first is not mistaken for the
  // second placeholder, as it would be with chained calls. Escaping keeps quotes and ampersands
  // from breaking the href attributes.
  auto *links = new QLabel(QStringLiteral("A keresés a cégtár cégkeresőjét használja: <a href=\"%1\">kezdőlap</a>, "
                                          "<a href=\"%2\">jogi nyilatkozat és felhasználási feltételek</a>")
                               .arg(s.CegtarUrl.toHtmlEscaped(), s.CegtarJogiUrl.toHtmlEscaped()));
  links->setObjectName(QStringLiteral("lbl_LINKS"));
  links->setOpenExternalLinks(true);
  links->setWordWrap(true);
  v->addWidget(links);
  auto *close = new QPushButton(QStringLiteral("Bezár"));
  close->setObjectName(QStringLiteral("btn_BEZAR"));
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  v->addWidget(close, 0, Qt::AlignRight);
  resize(560, sizeHint().height());
}

std::unique_ptr<TNemzetiCegtar> Tfrm_CEGTARINFO::Lookup(const QString &AValue,
                                                        void (TNemzetiCegtar::*ASetter)(const QString &))
{
  auto data = std::make_unique<TNemzetiCegtar>();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    ((*data).*ASetter)(AValue);
  } catch (const zef::Exception &e) {
    // Qt stacks override cursors, so this one must be removed before the raise leaves the
    // function, or the wait cursor would stay on for the whole application.
    QApplication::restoreOverrideCursor();
    ZEF_RAISE(EORVENAException, QStringLiteral("Hiba a lekérdezés során!\r\n\n") + e.Message());
  }
  QApplication::restoreOverrideCursor();
  // One name is enough to count as found: an empty short name with a filled full name still opens
  // the window. With both empty the user is told here, and the null result tells the caller to
  // stop quietly.
  if (data->ShortName.isEmpty() && data->FullName.isEmpty()) {
    zef::ShowMessageOK(QStringLiteral("Információ nem található"), zef::TzefDialogKind::dkInformation);
    return nullptr;
  }
  return data;
}

void Tfrm_CEGTARINFO::Execute(const QString &AValue, void (TNemzetiCegtar::*ASetter)(const QString &))
{
  std::unique_ptr<TNemzetiCegtar> data = Lookup(AValue, ASetter);
  if (!data)
    return;
  // The dialog lives on the stack, so exec has to block here until it is closed; its result is not
  // used.
  Tfrm_CEGTARINFO d(*data, QApplication::activeWindow());
  d.exec();
}

void Tfrm_CEGTARINFO::ExecuteByName(const QString &AName) { Execute(AName, &TNemzetiCegtar::SetSearchName); }
void Tfrm_CEGTARINFO::ExecuteByRegno(const QString &ARegNo) { Execute(ARegNo, &TNemzetiCegtar::SetSearchRegNo); }
void Tfrm_CEGTARINFO::ExecuteByTaxno(const QString &ATaxNo) { Execute(ATaxNo, &TNemzetiCegtar::SetSearchTaxNo); }
