/*
 * Provides three wizards that post XML files: a general one, and two derived from it for NAV
 * invoice XML and for the document-import XML. Choosing a file parses it at once and shows its
 * header data on the page, while the posting object keeps the path and what it read. Before the
 * run the page's choices are checked and copied into that object. The derived wizards reuse the
 * page, changing its captions or adding fields, and supply their own posting class. Each wizard
 * calls AfterConstruction() exactly once, from the constructor that completes its page.
 */
#include "frm_feladasxml.h"

#include "posting/feladasutils.h"

#include "common/firmconfig.h"

#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/common/exceptiontext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Makes a display-only field: read-only, and without focus so that Tab skips it. The parent widget
// owns it.
QLineEdit *InfoEdit(QWidget *AParent, const char *AName)
{
  auto *e = new QLineEdit(AParent);
  e->setObjectName(QString::fromLatin1(AName));
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  return e;
}
} // namespace

// Returns a reference to one static string, so the last item name used is shared by all XML
// wizards and lasts until the program exits.
QString &Tfrm_FeladasXML::RememberedItemName()
{
  static QString name = QStringLiteral("XML tétel feladás");
  return name;
}

Tfrm_FeladasXML::Tfrm_FeladasXML(QWidget *AOwner, zef::TzefDatabaseController *AController)
    : Tfrm_FeladasXML(AOwner, AController, true)
{
}

// ABuild is false when a derived wizard calls this. During a base constructor virtual calls do not
// reach the derived overrides, so AfterConstruction() has to wait for the derived constructor,
// otherwise GetFeladasClass() would resolve to the version of this class.
Tfrm_FeladasXML::Tfrm_FeladasXML(QWidget *AOwner, zef::TzefDatabaseController *AController, bool ABuild)
    : Tfrm_Feladas(AOwner)
{
  if (AController)
    Database = [AController] { return AController; };
  setWindowTitle(QStringLiteral("XML fájl feladás a főkönyv modulba"));
  QVBoxLayout *page = PageLayout();
  lb_XMLSECTION = AddFeladasSection(wcp_WELCOME, QStringLiteral("XML beállítások"));
  be_XMLPATH.Build(wcp_WELCOME, page, page->count() - 1, QStringLiteral("XML állomány kiválasztása:"),
                   QStringLiteral("be_XMLPATH"));

  gb_XMLINFO = new QGroupBox(QStringLiteral("XML információk"), wcp_WELCOME);
  gb_XMLINFO->setObjectName(QStringLiteral("gb_XMLINFO"));
  auto *info = new QFormLayout(gb_XMLINFO);
  te_EXPDATUM = InfoEdit(gb_XMLINFO, "te_EXPDATUM");
  te_EXPDARAB = InfoEdit(gb_XMLINFO, "te_EXPDARAB");
  te_EXPIDOSZAK = InfoEdit(gb_XMLINFO, "te_EXPIDOSZAK");
  te_EXPSZLA_KEZDO = InfoEdit(gb_XMLINFO, "te_EXPSZLA_KEZDO");
  te_EXPSZLA_ZARO = InfoEdit(gb_XMLINFO, "te_EXPSZLA_ZARO");
  info->addRow(QStringLiteral("Dátum:"), te_EXPDATUM);
  info->addRow(QStringLiteral("Számlák (db):"), te_EXPDARAB);
  info->addRow(QStringLiteral("Időszak:"), te_EXPIDOSZAK);
  info->addRow(QStringLiteral("Számla kezdő sorszáma:"), te_EXPSZLA_KEZDO);
  info->addRow(QStringLiteral("Számla záró sorszáma:"), te_EXPSZLA_ZARO);
  page->insertWidget(page->count() - 1, gb_XMLINFO);

  auto *opts = new QGridLayout;
  cb_KPSZAMLAK_KULON = new QCheckBox(QStringLiteral("Készpénzes számlák feladása pénztár típusú naplóba"), wcp_WELCOME);
  cb_KPSZAMLAK_KULON->setObjectName(QStringLiteral("cb_KPSZAMLAK_KULON"));
  lb_NAPLOK_KP = new QLabel(QStringLiteral("Kp napló:"), wcp_WELCOME);
  cb_NAPLOK_KP = new QComboBox(wcp_WELCOME);
  cb_NAPLOK_KP->setObjectName(QStringLiteral("cb_NAPLOK_KP"));
  cb_VATONLYSUM = new QCheckBox(QStringLiteral("Áfa alapján összesent"), wcp_WELCOME);
  cb_VATONLYSUM->setObjectName(QStringLiteral("cb_VATONLYSUM"));
  cb_VATONLYSUM->setToolTip(QStringLiteral("Tételek helyett csak az áfa alapján összesített adatokat rögzíti."));
  lb_VATDATAITEMNAME = new QLabel(QStringLiteral("Áfa összesen tétel megnevezés"), wcp_WELCOME);
  te_VATDATAITEMNAME = new QLineEdit(wcp_WELCOME);
  te_VATDATAITEMNAME->setObjectName(QStringLiteral("te_VATDATAITEMNAME"));
  opts->addWidget(cb_KPSZAMLAK_KULON, 0, 0, 1, 2);
  opts->addWidget(lb_NAPLOK_KP, 1, 0);
  opts->addWidget(cb_NAPLOK_KP, 1, 1);
  opts->addWidget(cb_VATONLYSUM, 2, 0, 1, 2);
  opts->addWidget(lb_VATDATAITEMNAME, 3, 0);
  opts->addWidget(te_VATDATAITEMNAME, 3, 1);
  opts->setColumnStretch(1, 1);
  page->insertLayout(page->count() - 1, opts);
  lb_INFO = new QLabel(wcp_WELCOME);
  lb_INFO->setObjectName(QStringLiteral("lb_INFO"));
  lb_INFO->setWordWrap(true);
  lb_INFO->setVisible(false);
  page->insertWidget(page->count() - 1, lb_INFO);
  // The VAT summary controls are created for every XML wizard but start hidden; only the NAV
  // wizard shows them again.
  cb_VATONLYSUM->setVisible(false);
  lb_VATDATAITEMNAME->setVisible(false);
  te_VATDATAITEMNAME->setVisible(false);

  // Both handlers are run once by hand, because the initial unticked state emits no toggled
  // signal.
  KpChanged();
  VatOnlySumChanged();
  connect(cb_KPSZAMLAK_KULON, &QCheckBox::toggled, this, [this] {
    KpChanged();
    ReloadNaplok();
  });
  connect(cb_VATONLYSUM, &QCheckBox::toggled, this, [this] { VatOnlySumChanged(); });
  connect(be_XMLPATH.Button, &QPushButton::clicked, this, [this] { ChooseFile(); });
  if (ABuild) {
    AfterConstruction();
    FokonyviFeladas()->FeladasType = TFokonyviFeladasType::ffXML;
  }
}

// Gives null if the page's layout is not a QVBoxLayout; the callers use the result without a test,
// so that layout type is a precondition.
QVBoxLayout *Tfrm_FeladasXML::PageLayout() const { return qobject_cast<QVBoxLayout *>(wcp_WELCOME->layout()); }

// Enables the cash journal and marks it required only while cash invoices are posted separately.
void Tfrm_FeladasXML::KpChanged()
{
  const bool on = cb_KPSZAMLAK_KULON->isChecked();
  lb_NAPLOK_KP->setEnabled(on);
  cb_NAPLOK_KP->setEnabled(on);
  cb_NAPLOK_KP->setProperty("required", on);
}

// Moves the item name between the edit and RememberedItemName(). Unticking saves the trimmed text
// and empties the edit, ticking again restores it: " Szolgáltatás " comes back as "Szolgáltatás".
void Tfrm_FeladasXML::VatOnlySumChanged()
{
  const bool on = cb_VATONLYSUM->isChecked();
  lb_VATDATAITEMNAME->setEnabled(on);
  te_VATDATAITEMNAME->setEnabled(on);
  if (on)
    te_VATDATAITEMNAME->setText(RememberedItemName());
  else {
    // A blank edit must not overwrite the remembered name. This also matters in the constructor,
    // where the handler runs with the edit still empty.
    if (!te_VATDATAITEMNAME->text().trimmed().isEmpty())
      RememberedItemName() = te_VATDATAITEMNAME->text().trimmed();
    te_VATDATAITEMNAME->clear();
  }
}

void Tfrm_FeladasXML::ChooseFile()
{
  const QString file = OpenProcessedFile(be_XMLPATH.FileName(), QStringLiteral("XML állományok (*.xml) | *.xml"));
  // An empty result keeps the file chosen earlier, together with its displayed data.
  if (file.isEmpty())
    return;
  // Parse errors arrive as exceptions; they are caught here so that they do not escape from a
  // button's slot into Qt's event loop.
  try {
    LoadXMLdetailsInfo(file);
  } catch (const zef::Exception &e) {
    if (ShowError)
      ShowError(zef::UserTextOf(e));
  }
}

void Tfrm_FeladasXML::LoadXMLdetailsInfo(const QString &AFileName)
{
  if (AFileName.isEmpty() || !QFileInfo::exists(AFileName))
    return;
  // The path is stored before parsing, so a file that fails to parse is still the chosen one on
  // the page and in the posting object.
  XMLFeladas()->XMLFile = AFileName;
  be_XMLPATH.SetFileName(AFileName);
  TFeladasXMLDocument doc;
  // A failed parse becomes an EFeladasException carrying the parser's text, which ChooseFile()
  // passes to ShowError.
  if (!doc.Load(AFileName))
    ZEF_RAISE(EFeladasException, doc.ParseErrorText());
  LoadXMLdetailsInfo(doc);
}

void Tfrm_FeladasXML::LoadXMLdetailsInfo(const TFeladasXMLDocument &ADoc)
{
  // The posting object reads the header and the page only shows the returned texts.
  const TXMLFejlecInfo i = XMLFeladas()->LoadXMLdetailsInfo(ADoc);
  te_EXPDATUM->setText(i.ExportDatum);
  te_EXPDARAB->setText(i.Darab);
  te_EXPIDOSZAK->setText(i.Idoszak);
  te_EXPSZLA_KEZDO->setText(i.KezdoSzam);
  te_EXPSZLA_ZARO->setText(i.ZaroSzam);
}

// Type 6 journals go to the cash combo or to the ordinary one, depending on the checkbox; types 0
// and 1 are always ordinary. Others are left out, including type 2 and a NULL type, which becomes
// -1.
void Tfrm_FeladasXML::AddNaploItem(zef::TzefDataSet &ADataSet)
{
  const zef::TzefField &t = ADataSet.FieldByName(QStringLiteral("NAPLOTIPUS_ID"));
  const int tipus = t.IsNull() ? -1 : t.AsInteger();
  if (tipus == 6)
    AddNaploComboItem(cb_KPSZAMLAK_KULON->isChecked() ? cb_NAPLOK_KP : cb_NAPLOK, ADataSet);
  else if (tipus == 0 || tipus == 1)
    AddNaploComboItem(cb_NAPLOK, ADataSet);
}

void Tfrm_FeladasXML::LoadNaplok()
{
  // Cleared first because AddNaploItem() appends to it. Afterwards a lone cash journal is
  // selected: one item gives index 0, three give -1.
  cb_NAPLOK_KP->clear();
  Tfrm_Feladas::LoadNaplok();
  cb_NAPLOK_KP->setCurrentIndex(cb_NAPLOK_KP->count() == 1 ? 0 : -1);
}

void Tfrm_FeladasXML::ReloadNaplok()
{
  // Item indexes may change on reload, so the cash journal is found again by its text; if it has
  // gone, the selection becomes empty.
  const QString kp = cb_NAPLOK_KP->currentText();
  Tfrm_Feladas::ReloadNaplok();
  if (!kp.isEmpty())
    cb_NAPLOK_KP->setCurrentIndex(cb_NAPLOK_KP->findText(kp));
}

void Tfrm_FeladasXML::CheckRequiredFeladasParams(QStringList &AErrors)
{
  // Apart from the two file tests, the checks are independent, so one attempt can list several
  // errors, such as a missing file together with a missing cash journal.
  const QString file = be_XMLPATH.FileName();
  if (file.isEmpty())
    AErrors << QStringLiteral(" - Nincs megadva XML fájl!");
  else if (!QFileInfo::exists(file))
    AErrors << QStringLiteral(" - Az XML fájl nem található!");
  Tfrm_Feladas::CheckRequiredFeladasParams(AErrors);
  if (!XMLFeladas()->ValidIdoszak())
    AErrors << QStringLiteral(" - Hibás időszak adat!");
  if (cb_KPSZAMLAK_KULON->isChecked() && cb_NAPLOK_KP->currentIndex() < 0)
    AErrors << QStringLiteral(" - Nem választott pénztár típusú naplót!");
  if (cb_VATONLYSUM->isChecked() && te_VATDATAITEMNAME->text().trimmed().isEmpty())
    AErrors << QStringLiteral(" - Áfa összesen tétel megnevezés üres!");
}

void Tfrm_FeladasXML::ValidateFeladasParams()
{
  Tfrm_Feladas::ValidateFeladasParams();
  zef::TzefDatabaseController *db = Database();
  // The stored FeladasType goes into the question, so a NAV wizard asks with ffNAVXML and the
  // other two with ffXML. A refusal ends the posting through EFeladasUserInterrupt.
  if (db && !FajlKerdes.Confirm(*db, FokonyviFeladas()->Context().CegID, FokonyviFeladas()->FeladasType,
                                be_XMLPATH.FileName()))
    ZEF_RAISE(EFeladasUserInterrupt, QStringLiteral("Feladást a felhasználó megszakította."));
}

void Tfrm_FeladasXML::SetFeladasParams()
{
  Tfrm_Feladas::SetFeladasParams();
  TCustomXMLFeladas *p = XMLFeladas();
  p->XMLFile = be_XMLPATH.FileName();
  // -1 stands for no separate cash journal, and is also sent when the box is ticked but nothing is
  // selected.
  p->SetKpNaploID(cb_KPSZAMLAK_KULON->isChecked() && cb_NAPLOK_KP->currentIndex() >= 0 ? cb_NAPLOK_KP->currentData().toInt()
                                                                                        : -1);
  // isHidden() reads the box's own hidden flag, not whether the page is on screen. Where the box
  // is hidden, the posting object keeps its own AfaSzerintOsszesent value.
  if (!cb_VATONLYSUM->isHidden() && cb_VATONLYSUM->isEnabled())
    p->AfaSzerintOsszesent = cb_VATONLYSUM->isChecked();
  p->SetAfaOsszesentTetelNeve(te_VATDATAITEMNAME->text());
}

std::unique_ptr<TCustomFokonyviFeladas> Tfrm_FeladasXML::GetFeladasClass()
{
  return std::make_unique<TCustomXMLFeladas>(Database());
}

// ---- the invoice XML ------------------------------------------------------------------------

Tfrm_FeladasXMLNAV::Tfrm_FeladasXMLNAV(QWidget *AOwner, zef::TzefDatabaseController *AController)
    : Tfrm_FeladasXML(AOwner, AController, false)
{
  setWindowTitle(QStringLiteral("NAVXML fájl feladás a főkönyv modulba"));
  SetFeladasPageTitle(wcp_WELCOME, QStringLiteral("NAV XML fájl tallózása, beállítások"),
                      QStringLiteral("Kérem, adja meg az importálandó NAV XML fájlt, majd állítsa be a kívánt feladási "
                                     "paramétereket..."));
  lb_XMLSECTION->setText(QStringLiteral("NAV XML beállítások"));
  be_XMLPATH.Label->setText(QStringLiteral("NAV XML állomány kiválasztása:"));
  gb_XMLINFO->setTitle(QStringLiteral("NAV XML információk "));
  cb_VATONLYSUM->setVisible(true);
  lb_VATDATAITEMNAME->setVisible(true);
  te_VATDATAITEMNAME->setVisible(true);
  lb_INFO->setText(QStringLiteral("<b>Importálási információk:</b><br>A NAV XML állományból nem határozható meg az ÁFA "
                                  "bontás! Kérem ellenőrizze az importált tételeket a könyvelésben (előrögzítés), majd "
                                  "állítsa be az ÁFA típust és az ÁFA bontást igény szerint!"));
  lb_INFO->setVisible(true);
  // Called only now, when virtual calls already reach this class and GetFeladasClass() yields a
  // TNAVXMLFeladas. The type is set afterwards on the posting object.
  AfterConstruction();
  FokonyviFeladas()->FeladasType = TFokonyviFeladasType::ffNAVXML;
}

std::unique_ptr<TCustomFokonyviFeladas> Tfrm_FeladasXMLNAV::GetFeladasClass()
{
  return std::make_unique<TNAVXMLFeladas>(Database());
}

// ---- the document-import XML ------------------------------------------------------------------

Tfrm_FeladasXMLEgyedi::Tfrm_FeladasXMLEgyedi(QWidget *AOwner, zef::TzefDatabaseController *AController)
    : Tfrm_FeladasXML(AOwner, AController, false)
{
  // The firm's tax number and name are taken once, when the wizard is built, and handed to
  // CegError() during the check.
  CegAdoszam = TFirmConfig::Instance().CurrentFirmVATNumber;
  CegNev = TFirmConfig::Instance().CurrentFirmName;
  setWindowTitle(QStringLiteral("Külső adat XML fájl feladás a főkönyv modulba"));
  // Relies on the base constructor having given gb_XMLINFO a form layout; row 0 puts the version
  // above the export date.
  auto *info = qobject_cast<QFormLayout *>(gb_XMLINFO->layout());
  te_VERSION = InfoEdit(gb_XMLINFO, "te_VERSION");
  info->insertRow(0, QStringLiteral("Verzió:"), te_VERSION);
  auto *ceg = new QGroupBox(QStringLiteral(" Cég információk "), wcp_WELCOME);
  ceg->setObjectName(QStringLiteral("gb_CEGINFO"));
  auto *form = new QFormLayout(ceg);
  te_MEGNEVEZES = InfoEdit(ceg, "te_MEGNEVEZES");
  te_ADOSZAM = InfoEdit(ceg, "te_ADOSZAM");
  te_EUADOSZAM = InfoEdit(ceg, "te_EUADOSZAM");
  te_CIM = InfoEdit(ceg, "te_CIM");
  auto *ado = new QHBoxLayout;
  ado->addWidget(te_ADOSZAM);
  ado->addWidget(te_EUADOSZAM);
  form->addRow(QStringLiteral("Megnevezés:"), te_MEGNEVEZES);
  form->addRow(QStringLiteral("Adószámok:"), ado);
  form->addRow(QStringLiteral("Cím:"), te_CIM);
  QVBoxLayout *page = PageLayout();
  // The position is looked up rather than fixed, so the firm box lands directly below the XML
  // information and above the options.
  page->insertWidget(page->indexOf(gb_XMLINFO) + 1, ceg);
  AfterConstruction();
  FokonyviFeladas()->FeladasType = TFokonyviFeladasType::ffXML;
}

// The page calls LoadCegInfo(), VersionError() and CegError() through Egyedi(), so the posting
// object has to be a TXMLFeladas.
std::unique_ptr<TCustomFokonyviFeladas> Tfrm_FeladasXMLEgyedi::GetFeladasClass()
{
  return std::make_unique<TXMLFeladas>(Database());
}

// Unlike the general wizard, this one also accepts type 2 as an ordinary journal. The lower bound
// of 0 keeps out a NULL type, which was turned into -1.
void Tfrm_FeladasXMLEgyedi::AddNaploItem(zef::TzefDataSet &ADataSet)
{
  const zef::TzefField &t = ADataSet.FieldByName(QStringLiteral("NAPLOTIPUS_ID"));
  const int tipus = t.IsNull() ? -1 : t.AsInteger();
  if (tipus == 6)
    AddNaploComboItem(cb_KPSZAMLAK_KULON->isChecked() ? cb_NAPLOK_KP : cb_NAPLOK, ADataSet);
  else if (tipus >= 0 && tipus <= 2)
    AddNaploComboItem(cb_NAPLOK, ADataSet);
}

void Tfrm_FeladasXMLEgyedi::LoadXMLdetailsInfo(const TFeladasXMLDocument &ADoc)
{
  // The common header fields are filled first, then the version and the firm data of the same
  // parsed document are added.
  Tfrm_FeladasXML::LoadXMLdetailsInfo(ADoc);
  const TXMLFeladas::TCegInfo c = Egyedi()->LoadCegInfo(ADoc);
  te_VERSION->setText(Egyedi()->XMLVersion);
  te_MEGNEVEZES->setText(c.Megnevezes);
  te_ADOSZAM->setText(c.Adoszam);
  te_EUADOSZAM->setText(c.EUAdoszam);
  te_CIM->setText(c.Cim);
}

void Tfrm_FeladasXMLEgyedi::CheckRequiredFeladasParams(QStringList &AErrors)
{
  Tfrm_FeladasXML::CheckRequiredFeladasParams(AErrors);
  const QString file = be_XMLPATH.FileName();
  // The base check has already reported a missing file, and the version and firm checks would only
  // add errors about a document that is not there.
  if (file.isEmpty() || !QFileInfo::exists(file))
    return;
  // An empty text means no error. The two checks are separate, so a file can be reported for both
  // its version and its firm.
  if (const QString e = Egyedi()->VersionError(); !e.isEmpty())
    AErrors << QStringLiteral(" - ") + e;
  if (const QString e = Egyedi()->CegError(CegAdoszam, CegNev); !e.isEmpty())
    AErrors << QStringLiteral(" - ") + e;
}
