/*
 * Edits the invoice printers, two conversion choices, three invoice layouts and the margins.
 * Simple fields go through bindings, and the printer boxes are loaded and saved directly. The
 * layouts take a longer path: LoadParameters copies each one into FLayouts, LayoutChanged updates
 * that copy on every user edit and shows the repaired result, and SaveParameters writes the copies
 * back and drops them. Index 0 is the internal, 1 the EU and 2 the export layout throughout, and
 * FFilling keeps the page's own changes to the boxes from being taken for edits.
 */
#include "frame_options_invoice.h"

#include "optionslookups.h"
#include "optionsprinterbox.h"
#include "optionsworkcopies.h"

#include "common/appconfig.h"
#include "common/firmconfig.h"
#include "common/globalconfig.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>

namespace {

// The Delete key clears a second-language box.
class TClearOnDelete : public QObject
{
public:
  using QObject::QObject;
  // Index -1 means no second language. Setting it emits currentIndexChanged, so the cleared choice
  // reaches LayoutChanged like any other edit.
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override
  {
    if (AEvent->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(AEvent)->key() == Qt::Key_Delete)
      if (auto *box = qobject_cast<QComboBox *>(AWatched)) {
        box->setCurrentIndex(-1);
        // The key is consumed here, so the combo box does not handle it as well.
        return true;
      }
    return false;
  }
};

// An index outside the list gives an empty text, so a stored format or language that the current
// lists lack leaves a gap in the summary instead of reading out of range.
QString At(const QStringList &AList, int AIndex)
{
  return AIndex >= 0 && AIndex < AList.size() ? AList[AIndex] : QString();
}

} // namespace

// Any index other than 0 and 1 selects the export layout. The result refers to the working copy
// itself, so assigning to it changes the configuration being edited.
TInvoiceFormatConfig &Tframe_OPTIONS_INVOICE::WorkLayout(int AIndex)
{
  TFinancialDocConfig &doc = *Work().WorkFirmConfig().FinancialDocConfig;
  return AIndex == 0 ? *doc.FormInvoiceInternal : AIndex == 1 ? *doc.FormInvoiceEU : *doc.FormInvoiceEXP;
}

QString Tframe_OPTIONS_INVOICE::LayoutText(const TInvoiceFormatConfig &ALayout, const QStringList &AFormats,
                                           const QStringList &ALanguages)
{
  // Languages count from 1 and list positions from 0. An unset first language (0) is raised to 1
  // and so reads as the first entry; Language1 = 1 with Language2 = 3 gives entries 0 and 2.
  QString languages = At(ALanguages, std::max(1, ALayout.Language1) - 1);
  if (ALayout.Language2 > 0)
    languages += QStringLiteral(", ") + At(ALanguages, ALayout.Language2 - 1);
  // Both texts go in with one arg call, so a percent sign in a format name is not taken for a
  // placeholder.
  return QStringLiteral("%1 (%2)").arg(At(AFormats, static_cast<int>(ALayout.Format)), languages);
}

Tframe_OPTIONS_INVOICE::Tframe_OPTIONS_INVOICE(QWidget *AParent) : Tframe_OPTIONSBASE(AParent)
{
  QGroupBox *firm = AddGroup(QStringLiteral("gb_FIRMINV"), QStringLiteral("Nyomtatási beállítások"));
  QFormLayout *firmForm = AddForm(firm);
  FirmPrinter = new TOptionsPrinterBox(firmForm, QStringLiteral("FIRMINV"), 100, firm);
  cb_VTSZ = AddCombo(firmForm, "cb_VTSZ", QStringLiteral("VTSZ összesítő (export)"),
                     {QStringLiteral("Nem"), QStringLiteral("Igen"), QStringLiteral("Kérdés")});
  spe_VTSZ = AddSpin(firmForm, "spe_VTSZ", QStringLiteral("VTSZ pld:"), 1, 100);
  auto inv = []() -> TGlobalInvoiceConfig & { return *Work().WorkGlobalConfig().InvoiceConfig; };
  // Both TBizConvert combos on this page list no, yes and ask in that order; the position is all
  // the binding has to tell the values apart.
  BindCombo(cb_VTSZ, [inv]() -> TBizConvert & { return inv().DutyTariff; });
  BindSpin(spe_VTSZ, [inv]() -> int & { return inv().DutyTariffCopy; });

  QGroupBox *user = AddGroup(QStringLiteral("gb_USERINV"), QStringLiteral("Felhasználói felülbírálat"));
  chk_USERINV_OVERRIDE =
    AddCheck("chk_USERINV_OVERRIDE", QStringLiteral("Felhasználói felülbírálat engedélyezése"), user);
  UserPrinter = new TOptionsPrinterBox(AddForm(user), QStringLiteral("USERINV"), 100, user);

  QGroupBox *other = AddGroup(QStringLiteral("gb_OTHER"), QStringLiteral("Egyéb"));
  QFormLayout *otherForm = AddForm(other);
  cb_FROMPROFORMA =
    AddCombo(otherForm, "cb_FROMPROFORMA", QStringLiteral("Dátum konvertálás proformából való készítésekor:"), {QStringLiteral("Nem"), QStringLiteral("Igen"), QStringLiteral("Mindig legyen kérdés")});
  BindCombo(cb_FROMPROFORMA,
            []() -> TBizConvert & { return Work().WorkFirmConfig().FinancialDocConfig->ConvertProformaDate; });
  pe_INTERNALFORMATUM = AddLayout(otherForm, "pe_INTERNALFORMATUM", QStringLiteral("Számlaformátum:"), 0);
  pe_EUFORMATUM = AddLayout(otherForm, "pe_EUFORMATUM", QStringLiteral("EU számlaformátum:"), 1);
  pe_EXPORTFORMATUM = AddLayout(otherForm, "pe_EXPORTFORMATUM", QStringLiteral("Export számlaformátum:"), 2);

  QGroupBox *margins = AddGroup(QStringLiteral("gb_MARGINS"), QStringLiteral("Számla margó beállítás"));
  QFormLayout *marginForm = AddForm(margins);
  // Creates one margin box and binds it to the field named by a member pointer. The inner lambdas
  // capture the box and the pointer by value because they outlive this helper.
  auto margin = [this, marginForm](const char *AName, const QString &ALabel, long double TInvoiceMarginConfig::*AField) {
    QDoubleSpinBox *spin = AddDoubleSpin(marginForm, AName, ALabel, 1, 100);
    // The get() call is needed because ->* works on a plain pointer. The box holds a double, so
    // the long double field is narrowed on the way in, and a stored value below 1 is shown as 1.
    Bind([spin, AField] { spin->setValue(double(Work().WorkFirmConfig().FinancialDocConfig->InvoiceMargins.get()->*AField)); },
         [spin, AField] {
           Work().WorkFirmConfig().FinancialDocConfig->InvoiceMargins.get()->*AField = spin->value();
         });
    return spin;
  };
  spe_PageMarginTop = margin("spe_PageMarginTop", QStringLiteral("Lap felső margó:"), &TInvoiceMarginConfig::PageMarginTop);
  spe_PageMarginBottom =
    margin("spe_PageMarginBottom", QStringLiteral("Lap alsó margó:"), &TInvoiceMarginConfig::PageMarginBottom);
  spe_ItemsMarginBottom =
    margin("spe_ItemsMarginBottom", QStringLiteral("Tételek alsó margó:"), &TInvoiceMarginConfig::ItemsMarginBottom);
  Finish();
}

// Defined here, where TInvoiceFormatConfig is complete; the header only declares it, and
// unique_ptr needs the full type to delete it.
Tframe_OPTIONS_INVOICE::~Tframe_OPTIONS_INVOICE() = default;

// Builds one row of three combos with a summary line below. The lists stay empty until
// LoadParameters fills them, and AIndex must match the member that receives the result, because
// LayoutChanged finds the boxes by it.
Tframe_OPTIONS_INVOICE::TLayoutBoxes Tframe_OPTIONS_INVOICE::AddLayout(QFormLayout *AForm, const char *AName,
                                                                        const QString &ALabel, int AIndex)
{
  TLayoutBoxes boxes;
  auto *row = new QWidget(this);
  row->setObjectName(QString::fromLatin1(AName));
  auto *layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  boxes.Format = new QComboBox(row);
  boxes.Format->setObjectName(QString::fromLatin1(AName) + QStringLiteral("_cb_FORMATUM"));
  boxes.Format->setToolTip(QStringLiteral("Formátum:"));
  boxes.Language1 = new QComboBox(row);
  boxes.Language1->setObjectName(QString::fromLatin1(AName) + QStringLiteral("_cb_NYELV1"));
  boxes.Language1->setToolTip(QStringLiteral("Elsődleges nyelv:"));
  boxes.Language2 = new QComboBox(row);
  boxes.Language2->setObjectName(QString::fromLatin1(AName) + QStringLiteral("_cb_NYELV2"));
  boxes.Language2->setToolTip(QStringLiteral("Másodlagos nyelv:"));
  // The combo box is the filter's parent, so the filter is deleted along with it.
  boxes.Language2->installEventFilter(new TClearOnDelete(boxes.Language2));
  boxes.Summary = new QLabel(this);
  for (QComboBox *box : {boxes.Format, boxes.Language1, boxes.Language2}) {
    layout->addWidget(box);
    // Captures the index and not the local boxes, which are gone once the function returns.
    connect(box, &QComboBox::currentIndexChanged, this, [this, AIndex] { LayoutChanged(AIndex); });
  }
  layout->addStretch(1);
  AForm->addRow(ALabel, row);
  AForm->addRow(QString(), boxes.Summary);
  return boxes;
}

void Tframe_OPTIONS_INVOICE::ShowLayout(const TLayoutBoxes &ABoxes, const TInvoiceFormatConfig &ALayout)
{
  ABoxes.Format->setCurrentIndex(static_cast<int>(ALayout.Format));
  ABoxes.Language1->setCurrentIndex(ALayout.Language1 > 0 ? ALayout.Language1 - 1 : 0);
  // A second language that is unset or equal to the first shows as an empty box.
  ABoxes.Language2->setCurrentIndex(ALayout.Language2 > 0 && ALayout.Language2 != ALayout.Language1
                                      ? ALayout.Language2 - 1
                                      : -1);
  ABoxes.Summary->setText(LayoutText(ALayout, FFormats, FLanguages));
}

void Tframe_OPTIONS_INVOICE::LayoutChanged(int AIndex)
{
  // Leaves early while the page itself fills the boxes, and when no copy is loaded, as before the
  // first load or after a save.
  if (FFilling || !FLayouts[AIndex])
    return;
  const TLayoutBoxes &boxes = AIndex == 0 ? pe_INTERNALFORMATUM : AIndex == 1 ? pe_EUFORMATUM : pe_EXPORTFORMATUM;
  TInvoiceFormatConfig changed;
  changed.Format = static_cast<TInvoiceFormat>(std::max(0, boxes.Format->currentIndex()));
  // Turns positions back into language numbers: position 0 becomes 1, and an empty second box (-1)
  // becomes 0, meaning none.
  changed.Language1 = boxes.Language1->currentIndex() + 1;
  changed.Language2 = boxes.Language2->currentIndex() + 1;
  // Assign repairs the languages (a second equal to the first becomes none).
  FLayouts[AIndex]->Assign(changed);
  // Showing the repaired layout changes the combos again; without the flag each change would
  // re-enter this method.
  FFilling = true;
  ShowLayout(boxes, *FLayouts[AIndex]);
  FFilling = false;
}

void Tframe_OPTIONS_INVOICE::LoadParameters()
{
  FirmPrinter->Load(*Work().WorkGlobalConfig().InvoiceConfig->InvoicePrinterConfig->InvoicePrinter);
  const TUserInvoicePrinterConfig &user = *Work().WorkAppConfig().InvoicePrinterConfig;
  chk_USERINV_OVERRIDE->setChecked(user.InvoicePrinterOverride);
  UserPrinter->Load(*user.InvoicePrinter);
  LoadBindings();
  // The format names come from a callable that may not be set, so it is tested before the call.
  FFormats = TOptionsLookups::FormatNames() ? TOptionsLookups::FormatNames()() : QStringList();
  FLanguages = TOptionsLookups::Languages();
  // Clearing and filling the lists also emits index changes, which must not overwrite the copies
  // with half-filled boxes.
  FFilling = true;
  for (int i = 0; i < 3; ++i) {
    const TLayoutBoxes &boxes = i == 0 ? pe_INTERNALFORMATUM : i == 1 ? pe_EUFORMATUM : pe_EXPORTFORMATUM;
    boxes.Format->clear();
    boxes.Format->addItems(FFormats);
    boxes.Language1->clear();
    boxes.Language1->addItems(FLanguages);
    boxes.Language2->clear();
    boxes.Language2->addItems(FLanguages);
    FLayouts[i] = std::make_unique<TInvoiceFormatConfig>();
    FLayouts[i]->Assign(WorkLayout(i));
    // Has to follow addItems: a combo filled from empty selects its first entry, and this sets the
    // stored choice, or none for the second language.
    ShowLayout(boxes, *FLayouts[i]);
  }
  FFilling = false;
}

void Tframe_OPTIONS_INVOICE::SaveParameters()
{
  FirmPrinter->Save(*Work().WorkGlobalConfig().InvoiceConfig->InvoicePrinterConfig->InvoicePrinter);
  TUserInvoicePrinterConfig &user = *Work().WorkAppConfig().InvoicePrinterConfig;
  user.InvoicePrinterOverride = chk_USERINV_OVERRIDE->isChecked();
  // The user's printer is stored whether the override is on or not.
  UserPrinter->Save(*user.InvoicePrinter);
  SaveBindings();
  for (int i = 0; i < 3; ++i)
    if (FLayouts[i]) {
      WorkLayout(i).Assign(*FLayouts[i]);
      // Dropping the copy makes LayoutChanged ignore the boxes, and a further save skip this
      // layout, until the next load.
      FLayouts[i].reset();
    }
}
