/*
 * Builds the editors of the export parameters and moves their values between the screen and a
 * configuration object. Each derived frame adds its rows to the form layout made by the base
 * frame, and its loading and saving call the parent's version, so one call on the outermost frame
 * runs through the whole chain. A frame finds out by dynamic_cast whether the configuration has
 * its fields and leaves them alone if not. RegisterAnykConfigViews ties a frame class to each form
 * type and year, so a wizard can create the right frame without naming its class.
 */
#include "frame_anykconfigview.h"

#include "anyk.h"

#include "common/appconfig.h"
#include "zef/common/dialogs.h"
#include "zef/ui/zeftypeddateedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Either separator counts, whatever the platform: "out/a.xml" and "C:\out\a.xml" have a folder,
// "a.xml" has none. Loading, saving and checking all decide by this test.
bool hasFolder(const QString &AName) { return AName.contains(u'/') || AName.contains(u'\\'); }

} // namespace

// Runs before the constructors of the derived frames, so FForm already exists when they append
// their rows to it.
Tframe_ANYKCONFIGVIEW::Tframe_ANYKCONFIGVIEW(QWidget *AOwner) : QWidget(AOwner)
{
  setObjectName(QStringLiteral("frame_ANYKCONFIGVIEW"));
  ShowError = [](const QString &AText) { zef::ShowMessageOK(AText, zef::TzefDialogKind::dkWarning); };
  auto *outer = new QVBoxLayout(this);
  FForm = new QFormLayout;
  lb_EXPORTFILENAME = new QLabel(QStringLiteral("Export fájl neve:"), this);
  auto *file = new QHBoxLayout;
  be_EXPORTFILENAME = new QLineEdit(this);
  be_EXPORTFILENAME->setObjectName(QStringLiteral("be_EXPORTFILENAME"));
  btn_EXPORTFILENAME = new QPushButton(QStringLiteral("…"), this);
  btn_EXPORTFILENAME->setFixedWidth(30);
  file->addWidget(be_EXPORTFILENAME, 1);
  file->addWidget(btn_EXPORTFILENAME);
  FForm->addRow(lb_EXPORTFILENAME, file);
  outer->addLayout(FForm);
  // The stretch takes the spare height below the form, so the rows stay together at the top
  // however many the derived frames add.
  outer->addStretch(1);
  connect(btn_EXPORTFILENAME, &QPushButton::clicked, this, [this] {
    // The dialog gets the current text as its starting name and changes only this local copy; the
    // editor is rewritten only when the dialog answers true.
    QString name = be_EXPORTFILENAME->text();
    if (zef::SaveFileDialog(false, name, QStringLiteral("*.xml"), QStringLiteral("xml fájlok(*.xml)|*.xml|minden fájl (*.*)|*.*")))
      be_EXPORTFILENAME->setText(name);
  });
}

// Writes to the configuration as well as reading it: a bare name is completed with the last export
// folder and stored back, so the editor shows where the file will go. With "/home/x" as the last
// folder, "a.xml" becomes "/home/x/a.xml"; a name that already has a folder is kept.
void Tframe_ANYKCONFIGVIEW::LoadConfig(TAnykConfig *AConfig)
{
  const QString name = AConfig->GetFileName();
  if (!hasFolder(name))
    AConfig->SetFileName(QDir(TAppconfig::Instance().LastANYKExportDir).filePath(name));
  else
    AConfig->SetFileName(name);
  be_EXPORTFILENAME->setText(AConfig->FileName());
}

void Tframe_ANYKCONFIGVIEW::SaveConfig(TAnykConfig *AConfig)
{
  AConfig->SetFileName(be_EXPORTFILENAME->text());
  // Only a name with a folder updates the remembered one; a bare name would otherwise replace it
  // with the program's current directory, since absolutePath resolves against that.
  if (hasFolder(AConfig->FileName()))
    TAppconfig::Instance().LastANYKExportDir = QFileInfo(AConfig->FileName()).absolutePath();
}

// Returns the condition unchanged, so checks can be chained with && and the first failing one is
// also the only one reported.
bool Tframe_ANYKCONFIGVIEW::CheckData(bool ACheck, const QString &AErrorStr)
{
  if (!ACheck && ShowError)
    ShowError(AErrorStr);
  return ACheck;
}

// Reads the editor, not the configuration, and the file itself need not exist, only its folder. A
// name without a folder passes with no directory check.
bool Tframe_ANYKCONFIGVIEW::CheckConfig()
{
  const QString name = be_EXPORTFILENAME->text().trimmed();
  if (!CheckData(!name.isEmpty(), QStringLiteral("A fájl nevét meg kell adni!!")))
    return false;
  if (hasFolder(name))
    return CheckData(QFileInfo(name).absoluteDir().exists(),
                     QStringLiteral("Nem létező könyvtárat adott meg a kimeneti fájl nevében!"));
  return true;
}

// ---------------------------------------------------------------- dates

Tframe_ANYKCONFIGVIEWDATE::Tframe_ANYKCONFIGVIEWDATE(QWidget *AOwner) : Tframe_ANYKCONFIGVIEW(AOwner)
{
  de_PERIODBEGIN = new zef::TzefTypedDateEdit(this);
  de_PERIODBEGIN->setObjectName(QStringLiteral("de_PERIODBEGIN"));
  de_PERIODEND = new zef::TzefTypedDateEdit(this);
  de_PERIODEND->setObjectName(QStringLiteral("de_PERIODEND"));
  // The minimum date must be the one PeriodBegin, PeriodEnd and SetPeriod compare with or set;
  // they ask the editor for it, so it can be changed here alone. 1900.01.01 itself therefore
  // cannot be entered as a real date.
  for (QDateEdit *e : {de_PERIODBEGIN, de_PERIODEND}) {
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("yyyy.MM.dd."));
    e->setMinimumDate(QDate(1900, 1, 1));
    e->setSpecialValueText(QStringLiteral(" ")); // the minimum stands for "not given"
  }
  FForm->addRow(QStringLiteral("Időszak kezdete:"), de_PERIODBEGIN);
  FForm->addRow(QStringLiteral("Időszak vége:"), de_PERIODEND);
}

// Turns the editor's minimum back into a null date, the reverse of SetPeriod, so that CheckConfig
// can recognise a missing date with isValid.
QDate Tframe_ANYKCONFIGVIEWDATE::PeriodBegin() const
{
  return de_PERIODBEGIN->date() == de_PERIODBEGIN->minimumDate() ? QDate() : de_PERIODBEGIN->date();
}
QDate Tframe_ANYKCONFIGVIEWDATE::PeriodEnd() const
{
  return de_PERIODEND->date() == de_PERIODEND->minimumDate() ? QDate() : de_PERIODEND->date();
}
void Tframe_ANYKCONFIGVIEWDATE::SetPeriod(const QDate &ABegin, const QDate &AEnd)
{
  de_PERIODBEGIN->setDate(ABegin.isValid() ? ABegin : de_PERIODBEGIN->minimumDate());
  de_PERIODEND->setDate(AEnd.isValid() ? AEnd : de_PERIODEND->minimumDate());
}

void Tframe_ANYKCONFIGVIEWDATE::LoadConfig(TAnykConfig *AConfig)
{
  Tframe_ANYKCONFIGVIEW::LoadConfig(AConfig);
  if (auto *c = dynamic_cast<TAnykDateConfig *>(AConfig))
    SetPeriod(c->PeriodBegin(), c->PeriodEnd());
}

void Tframe_ANYKCONFIGVIEWDATE::SaveConfig(TAnykConfig *AConfig)
{
  Tframe_ANYKCONFIGVIEW::SaveConfig(AConfig);
  if (auto *c = dynamic_cast<TAnykDateConfig *>(AConfig)) {
    c->SetPeriodBegin(PeriodBegin());
    c->SetPeriodEnd(PeriodEnd());
  }
}

// The file name is checked first, then the dates. The order of the chain matters: both dates are
// known to be valid before they are compared, and the year is looked at last. With FYear 2024,
// 2023.12.15 to 2024.01.15 fails on the year of the beginning; with FYear -1 any year passes.
// Equal dates are accepted as a one-day period.
bool Tframe_ANYKCONFIGVIEWDATE::CheckConfig()
{
  if (!Tframe_ANYKCONFIGVIEW::CheckConfig())
    return false;
  const QDate b = PeriodBegin(), e = PeriodEnd();
  const QString year = QString::number(FYear);
  return CheckData(b.isValid(), QStringLiteral("Az időszak kezdetét meg kell adni!")) &&
         CheckData(e.isValid(), QStringLiteral("Az időszak végét meg kell adni!")) &&
         CheckData(!(e < b), QStringLiteral("Az időszak kezdete nem lehet nagyobb, mint a vége!")) &&
         CheckData(FYear == -1 || b.year() == FYear, QStringLiteral("Az időszak kezdetének éve nem %1!").arg(year)) &&
         CheckData(FYear == -1 || e.year() == FYear, QStringLiteral("Az időszak végének éve nem %1!").arg(year));
}

// ---------------------------------------------------------------- kind and period

Tframe_ANYKCONFIGVIEWDATEPERIOD::Tframe_ANYKCONFIGVIEWDATEPERIOD(QWidget *AOwner) : Tframe_ANYKCONFIGVIEWDATE(AOwner)
{
  cb_JELLEG = new QComboBox(this);
  cb_JELLEG->setObjectName(QStringLiteral("cb_JELLEG"));
  FForm->addRow(QStringLiteral("Jelleg:"), cb_JELLEG);
}

// Fills the list before the parent loads the dates, then selects the first entry, or none when the
// list is empty. The selection does not come from the configuration.
void Tframe_ANYKCONFIGVIEWDATEPERIOD::LoadConfig(TAnykConfig *AConfig)
{
  if (auto *c = dynamic_cast<TAnykDatePeriodConfig *>(AConfig)) {
    QStringList items;
    c->ValidBevallasJellegStrings(items);
    cb_JELLEG->clear();
    cb_JELLEG->addItems(items);
  }
  Tframe_ANYKCONFIGVIEWDATE::LoadConfig(AConfig);
  cb_JELLEG->setCurrentIndex(cb_JELLEG->count() > 0 ? 0 : -1);
}

void Tframe_ANYKCONFIGVIEWDATEPERIOD::SaveConfig(TAnykConfig *AConfig)
{
  Tframe_ANYKCONFIGVIEWDATE::SaveConfig(AConfig);
  // The index is translated by the configuration that supplied the texts, so the list must keep
  // the order of ValidBevallasJellegStrings; sorting the combo box would save a different value
  // from the one shown.
  if (auto *c = dynamic_cast<TAnykDatePeriodConfig *>(AConfig))
    c->SetBevallasJelleg(c->ValidBevallasJellegFromIndex(cb_JELLEG->currentIndex()));
}

Tframe_ANYKCONFIGVIEWPERIOD::Tframe_ANYKCONFIGVIEWPERIOD(QWidget *AOwner) : Tframe_ANYKCONFIGVIEWDATEPERIOD(AOwner)
{
  cb_PERIOD = new QComboBox(this);
  cb_PERIOD->setObjectName(QStringLiteral("cb_PERIOD"));
  FForm->addRow(QStringLiteral("Gyakoriság:"), cb_PERIOD);
}

void Tframe_ANYKCONFIGVIEWPERIOD::LoadConfig(TAnykConfig *AConfig)
{
  Tframe_ANYKCONFIGVIEWDATEPERIOD::LoadConfig(AConfig);
  if (auto *c = dynamic_cast<TAnykPeriodConfig *>(AConfig)) {
    QStringList items;
    c->ValidBevallasPeriodStrings(items);
    cb_PERIOD->clear();
    cb_PERIOD->addItems(items);
    // The stored period is looked up by its text. If the configuration does not offer that text,
    // indexOf gives -1 and max turns it into 0, the first entry.
    cb_PERIOD->setCurrentIndex(std::max(0, int(items.indexOf(TAnykPeriodConfig::BevallasPeriodToStr(c->Period())))));
  }
}

void Tframe_ANYKCONFIGVIEWPERIOD::SaveConfig(TAnykConfig *AConfig)
{
  Tframe_ANYKCONFIGVIEWDATEPERIOD::SaveConfig(AConfig);
  // As with cb_JELLEG, the position in the list is what identifies the period, so the items must
  // stay in the order the configuration gave them.
  if (auto *c = dynamic_cast<TAnykPeriodConfig *>(AConfig))
    c->SetPeriod(c->ValidBevallasPeriodFromIndex(cb_PERIOD->currentIndex()));
}

Tframe_ANYKXX65CONFIGVIEW::Tframe_ANYKXX65CONFIGVIEW(QWidget *AOwner) : Tframe_ANYKCONFIGVIEWPERIOD(AOwner)
{
  chk_ART31 = new QCheckBox(QStringLiteral("Art. 31/B. §(10) bekezdés szerinti választás"), this);
  chk_ART31->setObjectName(QStringLiteral("chk_ART31"));
  FForm->addRow(QString(), chk_ART31);
}

void Tframe_ANYKXX65CONFIGVIEW::LoadConfig(TAnykConfig *AConfig)
{
  Tframe_ANYKCONFIGVIEWPERIOD::LoadConfig(AConfig);
  if (auto *c = dynamic_cast<TAnykxx65Config *>(AConfig))
    chk_ART31->setChecked(c->Art31B());
}

void Tframe_ANYKXX65CONFIGVIEW::SaveConfig(TAnykConfig *AConfig)
{
  Tframe_ANYKCONFIGVIEWPERIOD::SaveConfig(AConfig);
  if (auto *c = dynamic_cast<TAnykxx65Config *>(AConfig))
    c->SetArt31B(chk_ART31->isChecked());
}

// ---------------------------------------------------------------- registration

namespace {

// Registers a factory, not a frame: a new one is made at each call, without a parent, and the
// caller must place it and own it. The cast gives the lambda the base pointer as its return type.
template <class TView>
void registerView(const QString &AType, int AYear)
{
  GetRegisteredAnyk().RegisterAnykConfigViewClass(AType, AYear, [] { return static_cast<Tframe_ANYKCONFIGVIEW *>(new TView(nullptr)); });
}

} // namespace

// The static local is initialised on the first call only, so every wizard may call this without
// registering twice. A new form year needs its view class in the header and a line here under the
// same type and year; the year -1 marks a form that does not depend on the year.
void RegisterAnykConfigViews()
{
  static const bool done = [] {
    const QString k65 = QStringLiteral("XX65"), kA60 = QStringLiteral("XXA60");
    registerView<Tframe_ANYK1565CONFIGVIEW>(k65, 2015);
    registerView<Tframe_ANYK1665CONFIGVIEW>(k65, 2016);
    registerView<Tframe_ANYK1765CONFIGVIEW>(k65, 2017);
    registerView<Tframe_ANYK1865CONFIGVIEW>(k65, 2018);
    registerView<Tframe_ANYK1965CONFIGVIEW>(k65, 2019);
    registerView<Tframe_ANYK2065CONFIGVIEW>(k65, 2020);
    registerView<Tframe_ANYK2165CONFIGVIEW>(k65, 2021);
    registerView<Tframe_ANYK2265CONFIGVIEW>(k65, 2022);
    registerView<Tframe_ANYK2365CONFIGVIEW>(k65, 2023);
    registerView<Tframe_ANYK2465CONFIGVIEW>(k65, 2024);
    registerView<Tframe_ANYK15A60CONFIGVIEW>(kA60, 2015);
    registerView<Tframe_ANYK16A60CONFIGVIEW>(kA60, 2016);
    registerView<Tframe_ANYK17A60CONFIGVIEW>(kA60, 2017);
    registerView<Tframe_ANYK18A60CONFIGVIEW>(kA60, 2018);
    registerView<Tframe_ANYK19A60CONFIGVIEW>(kA60, 2019);
    registerView<Tframe_ANYK20A60CONFIGVIEW>(kA60, 2020);
    registerView<Tframe_ANYK21A60CONFIGVIEW>(kA60, 2021);
    registerView<Tframe_ANYK22A60CONFIGVIEW>(kA60, 2022);
    registerView<Tframe_ANYK23A60CONFIGVIEW>(kA60, 2023);
    registerView<Tframe_ANYK24A60CONFIGVIEW>(kA60, 2024);
    registerView<Tframe_ANYKPTGSZLAHCONFIGVIEW>(QStringLiteral("PTGSZLAH"), -1);
    return true;
  }();
  (void)done;
}
