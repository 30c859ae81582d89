// Input validators: every kind's mask against valid and invalid inputs with the exact
// Hungarian messages, the Cancel button, replacing rules, custom checks and masks.
#include "common/editvalidator.h"

#include "zef/ui/zefcustomedit.h"
#include "zef/ui/zefregexprmask.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace zef;

namespace {

// One row of the mask table: a kind of rule, the text typed and the verdict. Message is compared
// only when Valid is false; for a valid row the test asks for an empty error text instead, so the
// u"" there is never read.
struct TCase
{
  TValidatorType Type;
  const char16_t *Input;
  bool Valid;
  const char16_t *Message; // expected error text for invalid inputs
};

// Runs the editor's own validation, as leaving the editor does.
QString ValidateText(TzefTextEdit &AEdit, const QString &AText, bool &AOk)
{
  AEdit.setText(AText);
  AOk = AEdit.ValidateEdit(false);
  return AEdit.ValidationErrorText();
}

class Validator_Kinds : public ::testing::TestWithParam<TCase>
{
};

TEST_P(Validator_Kinds, MaskAndMessage)
{
  const TCase &c = GetParam();
  TzefTextEdit edit;
  // EditValidator() is one object shared by the tests, with rules kept by editor. The local editor
  // takes its rule along when it is destroyed, so the rows do not affect each other.
  EditValidator().Add(&edit, c.Type);
  bool ok = false;
  const QString input = QString::fromUtf16(c.Input);
  const QString error = ValidateText(edit, input, ok);
  EXPECT_EQ(ok, c.Valid) << input.toStdString() << " pattern " << TzefRegExprMask::ToPcrePattern(edit.Properties()->EditMask()).toStdString();
  if (!c.Valid)
    EXPECT_EQ(error, QString::fromUtf16(c.Message));
  else
    EXPECT_TRUE(error.isEmpty());
}

using T = TValidatorType;
// Messages must match to the letter, including that some texts have a colon after formátum and
// others do not. Where a text quotes the input, the quoted part is the row's Input unchanged.
// Neighbouring rows mark the borders between kinds: 12345678-5-12 is refused as vtADOSZAM and
// accepted as vtADOSZAM_CSOP, while 12345678-1-12 is refused by the latter. An IBAN may have
// no-break spaces (U+00A0) between its groups, but the row without any blanks is refused.
const TCase kCases[] = {
  {T::vtADOFOLYOSZAMLA, u"123456789", true, u""},
  {T::vtADOFOLYOSZAMLA, u"12345678", false,
   u"Hibás formátumú adó folyószámla azonosító (\"12345678\")! A helyes formátum: 123456789"},
  {T::vtADOSZAM, u"12345678-2-41", true, u""},
  {T::vtADOSZAM, u"12345678-6-41", false, u"Hibás formátumú adószám (\"12345678-6-41\")! A helyes formátum: 12345678-1-12"},
  {T::vtADOSZAM, u"12345678-5-12", false, u"Hibás formátumú adószám (\"12345678-5-12\")! A helyes formátum: 12345678-1-12"},
  {T::vtADOSZAM_CSOP, u"12345678-5-12", true, u""},
  {T::vtADOSZAM_CSOP, u"12345678-1-12", false,
   u"Hibás formátumú csoportos adószám (\"12345678-1-12\")! A helyes formátum 12345678-5-12"},
  {T::vtADOSZAM_EU, u"HU12345678", true, u""},
  {T::vtADOSZAM_EU, u"hu12345678", false, u"Hibás formátumú EU adószám (\"hu12345678\")! A helyes formátum: HU12345678"},
  {T::vtADOAZONOSITO, u"1234567891", true, u""},
  {T::vtADOAZONOSITO, u"123456789", false, u"Hibás formátumú adóazonosító (\"123456789\")! A helyes formátum 1234567891"},
  {T::vtBANKSZAMLASZAM_GIRO, u"12345678-12345678", true, u""},
  {T::vtBANKSZAMLASZAM_GIRO, u"12345678-12345678-12345678", true, u""},
  {T::vtBANKSZAMLASZAM_GIRO, u"12345678", false,
   u"Hibás formátumú belföldi bankszámlaszám (\"12345678\")! A helyes formátum: 12345678-12345678[-12345678]"},
  {T::vtBANKSZAMLASZAM_IBAN, u"HU12 1234 1234 1234 1234", true, u""},
  {T::vtBANKSZAMLASZAM_IBAN, u"HU12 1234 1234 1234 1234 1234 1234", true, u""},
  {T::vtBANKSZAMLASZAM_IBAN, u"HU12\u00A01234\u00A01234", true, u""},
  {T::vtBANKSZAMLASZAM_IBAN, u"HU1212341234", false,
   u"Hibás formátumú nemzetközi bankszámlaszám (\"HU1212341234\")! A helyes formátum: HU12 1234 1234 1234 1234[1234 1234]"},
  {T::vtBESREND, u"12345678", true, u""},
  {T::vtBESRENDTSZ, u"00.00.00", true, u""},
  {T::vtBESRENDTSZ, u"00.0", true, u""},
  {T::vtBESRENDTSZ, u"0", false,
   u"Hibás formátumú besorolási rend azonosító szám (\"0\")! A helyes formátum: 00.00.00"},
  {T::vtCEGJEGYZEKSZAM, u"01-09-123456", true, u""},
  {T::vtCEGJEGYZEKSZAM, u"01-09-12345", false, u"Hibás formátumú cégjegyzékszám (\"01-09-12345\")! A helyes formátum: 12-12-123456"},
  {T::vtCSALADIGAZDSZAM, u"12/12345-1", true, u""},
  {T::vtCSALADIGAZDSZAM, u"12-12345-1", false,
   u"Hibás formátumú családi gazdaság nyilvántartási szám (\"12-12345-1\")! A helyes formátum: 12/12345-1"},
  {T::vtEMAIL, u"kovacs.janos@pelda.hu", true, u""},
  {T::vtEMAIL, u"Kovacs@pelda.hu", false, u"Hibás formátumú e-mail cím!"},
  {T::vtEMAIL, u"info@minta.example", true, u""}, // a top-level domain longer than four letters
  {T::vtEMAIL, u"info@minta.h", false, u"Hibás formátumú e-mail cím!"},
  {T::vtEMAIL_LIST, u"a@pelda.hu;b-c@posta.pelda.com", true, u""},
  {T::vtEMAIL_LIST, u"a@pelda.hu", true, u""},
  {T::vtEMAIL_LIST, u"a@pelda.travel;b@pelda.hu", true, u""},
  {T::vtEMAIL_LIST, u"a@pelda.hu;B@pelda.hu", false, u"Hibás formátumú e-mail címlista!"},
  {T::vtGIRO, u"117", true, u""},
  {T::vtGIRO, u"11", false, u"Hibás formátumú GIRO kód (\"11\")! A helyes formátum: 123"},
  {T::vtIRSZ, u"1051", true, u""},
  {T::vtIRSZ, u"SW1A 1AA", true, u""},
  {T::vtIRSZ, u"1", false, u"Hibás formátumú irányítószám (\"1\")!"},
  {T::vtJOVEDSZAM, u"HU123456", true, u""},
  {T::vtJOVEDSZAM, u"HU12345", false, u"Hibás formátumú jövedéki eng. szám (\"HU12345\")! A helyes formátum: HU123456"},
  {T::vtKSHSZAM, u"12345678-1234-123-12", true, u""},
  {T::vtKSHSZAM, u"12345678-1234-123", false,
   u"Hibás formátumú statisztikai számjel (\"12345678-1234-123\")! A helyes formátum: 12345678-1234-123-12"},
  {T::vtKV_KAMARAIREG, u"123456", true, u""},
  {T::vtKV_KAMARAIREG, u"12345", false, u"Hibás formátumú kamarai regisztrációs szám (\"12345\")! A helyes formátum 123456"},
  {T::vtKV_NYILVSZAM, u"1234567", false, u"Hibás formátumú nyilvántartási szám (\"1234567\")! A helyes formátum: 123456"},
  {T::vtOSTERMELOSZAM, u"1234567", true, u""},
  {T::vtOSTERMELOSZAM, u"123456", false,
   u"Hibás formátumú őstermelői igazolványszám (\"123456\")! A helyes formátum: 1234567"},
  {T::vtTAJSZAM, u"123-456-789", true, u""},
  {T::vtTAJSZAM, u"123456789", false, u"Hibás formátumú TAJ szám (\"123456789\")! A helyes formátum: 123-123-123"},
  {T::vtTEAOR, u"6920", true, u""},
  {T::vtTEAOR, u"692", false, u"Hibás formátumú TEAOR szám (\"692\")! A helyes formátum: 1234"},
  // The phone mask read as its example shows: a plus or a digit first, then digits,
  // brackets, "-", "/", "\", "|" and blanks.
  {T::vtTEL, u"+36(1)123-4567", true, u""},
  {T::vtTEL, u"+361 123-1234/12345", true, u""},
  {T::vtTEL, u"06-30-1234567", true, u""},
  {T::vtTEL, u"+", false,
   u"Hibás formátumú telefonszám (\"+\")! A helyes formátum: [+12[3](12[4])] 123-123[5][/12345]"},
  {T::vtTEL, u"36 1 abc", false,
   u"Hibás formátumú telefonszám (\"36 1 abc\")! A helyes formátum: [+12[3](12[4])] 123-123[5][/12345]"},
  {T::vtTORZSSZAM, u"12345678", true, u""},
  {T::vtVPIDSZAM, u"HU1234567890", true, u""},
  {T::vtVPIDSZAM, u"HU123456789", false, u"Hibás formátumú VPOP szám (\"HU123456789\")! A helyes formátum: HU1234567890"},
  {T::vtFKSZ, u"4661", true, u""},
  {T::vtFKSZ, u"466a", false, u"Hibás formátumú főkönyvi szám!"},
};

// Test names have to be unique and made of letters, digits and underscores, so the kind appears as
// its number and the row index tells apart rows of the same kind. The first row's name ends in
// _Valid_0.
INSTANTIATE_TEST_SUITE_P(Table, Validator_Kinds, ::testing::ValuesIn(kCases), [](const auto &AInfo) {
  return "Kind" + std::to_string(int(AInfo.param.Type)) + (AInfo.param.Valid ? "_Valid_" : "_Invalid_") +
         std::to_string(AInfo.index);
});

TEST(Validator_Masks, EveryKindCompilesAndHasAText)
{
  // Walks the enumeration by number, so a kind is covered whether or not it has a row in kCases.
  // This relies on contiguous values with vtFKSZ as the last; a kind added behind it would be
  // passed over here.
  for (int k = int(TValidatorType::vtADOFOLYOSZAMLA); k <= int(TValidatorType::vtFKSZ); ++k) {
    const auto type = TValidatorType(k);
    EXPECT_NO_THROW(TzefRegExprMask m(TEditValidator::ValidatorMask(type))) << k;
    EXPECT_FALSE(TEditValidator::ValidatorErrorText(type).isEmpty()) << k;
  }
}

TEST(Validator_Masks, TypingIsLimitedToWhatCanStillMatch)
{
  TzefTextEdit edit;
  EditValidator().Add(&edit, TValidatorType::vtADOSZAM);
  edit.show();
  edit.setFocus();
  QTest::keyClicks(&edit, QStringLiteral("1234x5678-9"));
  // The letter and the 9 in the check digit's place are refused while typing.
  EXPECT_EQ(edit.text(), QStringLiteral("12345678-"));
  // Refused keys leave text and caret as they were, so typing can go on straight after the dash.
  // The half-typed 12345678- was allowed because a full match could still follow; ValidateEdit is
  // what asks for the whole.
  QTest::keyClicks(&edit, QStringLiteral("2-41"));
  EXPECT_EQ(edit.text(), QStringLiteral("12345678-2-41"));
  EXPECT_TRUE(edit.ValidateEdit());
}

TEST(Validator_Masks, BlanksOutsideClassesAreLayout)
{
  // Blanks around the bar vanish outside square brackets, but inside a class a blank is a member
  // and has to stay: [\d | \x28] matches a digit, a blank, a bar or an opening bracket.
  EXPECT_EQ(TzefRegExprMask::ToPcrePattern(QStringLiteral("(\\x2B | \\d)[\\d | \\x28]+")),
            QStringLiteral("(\\x2B|\\d)[\\d | \\x28]+"));
  // PCRE would read {1,}? as a lazy repeat that still needs one round. The rewriting wraps the
  // repeat in an optional group, so both a and a;b match.
  EXPECT_EQ(TzefRegExprMask::ToPcrePattern(QStringLiteral("a(;b){1,}?")), QStringLiteral("a(?:(;b){1,})?"));
  EXPECT_THROW(TzefRegExprMask(QStringLiteral("(\\d")), EZEFException);
}

TEST(Validator_Rules, ASecondRuleReplacesTheFirst)
{
  TzefTextEdit edit;
  EditValidator().Add(&edit, TValidatorType::vtADOSZAM);
  // Adding again for the same editor replaces both the table entry and the mask set on the editor.
  // 117 shows it: three digits fit vtGIRO but are far too short for vtADOSZAM.
  EditValidator().Add(&edit, TValidatorType::vtGIRO);
  ASSERT_NE(EditValidator().Rule(&edit), nullptr);
  EXPECT_EQ(EditValidator().Rule(&edit)->ValidatorType, TValidatorType::vtGIRO);
  EXPECT_EQ(edit.Properties()->EditMask(), QStringLiteral("\\d{3}"));
  bool ok = false;
  ValidateText(edit, QStringLiteral("117"), ok);
  EXPECT_TRUE(ok);
}

TEST(Validator_Rules, ADestroyedEditorLeavesTheTable)
{
  const int before = EditValidator().RuleCount();
  {
    TzefTextEdit edit;
    // The static AddDef writes into the same table that EditValidator() reads, hence the count
    // goes up by one. The inner block then ends the editor's life, and its entry has to go with it
    // so that no rule refers to a dead object.
    TEditValidator::AddDef(&edit, TValidatorType::vtTEAOR);
    EXPECT_EQ(EditValidator().RuleCount(), before + 1);
  }
  EXPECT_EQ(EditValidator().RuleCount(), before);
}

TEST(Validator_Rules, CustomMaskAndTextWithoutPlaceholder)
{
  TzefTextEdit edit;
  // This form takes its own mask, an optional check and the error text. A text without %s is shown
  // as it is; with %s the refused input is put in its place, so 12a gives Nem szám: 12a.
  EditValidator().Add(&edit, QStringLiteral("[A-Z]{3}"), {}, QStringLiteral("Pénznem kód kell!"));
  bool ok = true;
  EXPECT_EQ(ValidateText(edit, QStringLiteral("EU"), ok), QStringLiteral("Pénznem kód kell!"));
  EXPECT_FALSE(ok);
  TzefTextEdit other;
  EditValidator().Add(&other, QStringLiteral("\\d+"), {}, QStringLiteral("Nem szám: %s"));
  EXPECT_EQ(ValidateText(other, QStringLiteral("12a"), ok), QStringLiteral("Nem szám: 12a"));
}

TEST(Validator_Rules, CustomCheckRunsOnlyAfterTheMaskPassed)
{
  TzefTextEdit edit;
  int calls = 0;
  // The check reports through its arguments: AError turns a passed mask into a refusal and AText
  // supplies the message. 0000 has the four digits the mask wants, so only the check can refuse
  // it.
  EditValidator().Add(&edit, TValidatorType::vtTEAOR, [&calls](QObject *, Variant &AValue, QString &AText, bool &AError) {
    ++calls;
    if (AValue.AsString() == u"0000") {
      AError = true;
      AText = QStringLiteral("A 0000 nem TEÁOR szám!");
    }
  });
  bool ok = false;
  EXPECT_EQ(ValidateText(edit, QStringLiteral("0000"), ok), QStringLiteral("A 0000 nem TEÁOR szám!"));
  EXPECT_FALSE(ok);
  EXPECT_EQ(calls, 1);
  ValidateText(edit, QStringLiteral("12"), ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(calls, 1); // the mask refused it: no custom check
  ValidateText(edit, QStringLiteral("6920"), ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(calls, 2);
}

TEST(Validator_Rules, RaisingCustomCheckReachesTheEditor)
{
  TzefTextEdit edit;
  // An exception in the check is expected to leave ValidateEdit as it is, not to be turned into a
  // validation message.
  EditValidator().Add(&edit, TValidatorType::vtGIRO, [](QObject *, Variant &, QString &, bool &) {
    ZEF_RAISE(EZEFException, QStringLiteral("ellenőrzés hiba"));
  });
  // Has to satisfy the mask, otherwise the check would not run and nothing would be raised.
  edit.setText(QStringLiteral("117"));
  EXPECT_THROW(edit.ValidateEdit(), EZEFException);
}

TEST(Validator_Cancel, CancelButtonDropsTheHalfTypedValue)
{
  QDialog dialog;
  dialog.setModal(true);
  auto *layout = new QVBoxLayout(&dialog);
  auto *edit = new TzefTextEdit(&dialog);
  auto *cancel = new QPushButton(QStringLiteral("Mégsem"), &dialog);
  // Caption aside, this name is what distinguishes the button from the OK one below, where leaving
  // the editor with the same text is an error.
  cancel->setObjectName(QStringLiteral("btn_CANCEL"));
  auto *other = new QPushButton(QStringLiteral("OK"), &dialog);
  layout->addWidget(edit);
  layout->addWidget(cancel);
  layout->addWidget(other);
  EditValidator().Add(edit, TValidatorType::vtADOSZAM);
  // This is the value the editor falls back to; both text and EditValue must show it again after
  // Cancel, not the 1234.
  edit->SetEditValue(Variant(QStringLiteral("12345678-2-41")));
  dialog.show();
  // Focus changes take effect only in the active window, and leaving the editor is what starts the
  // validation here.
  QApplication::setActiveWindow(&dialog);
  edit->setFocus();
  edit->setText(QStringLiteral("1234"));
  cancel->setFocus(); // the button takes the focus when pressed
  EXPECT_FALSE(edit->HasValidationError());
  EXPECT_EQ(edit->text(), QStringLiteral("12345678-2-41"));
  EXPECT_EQ(edit->EditValue().AsString(), QStringLiteral("12345678-2-41"));

  // Without the Cancel button the same text is an error.
  edit->setFocus();
  edit->setText(QStringLiteral("1234"));
  other->setFocus();
  EXPECT_TRUE(edit->HasValidationError());
  EXPECT_EQ(edit->ValidationErrorText(),
            QStringLiteral("Hibás formátumú adószám (\"1234\")! A helyes formátum: 12345678-1-12"));
}

} // namespace

// Data-aware editors are plain line editors: the rule limits typing through a mask
// validator, and the whole value is judged when the dialog is closed with OK.
TEST(Validator_PlainEditors, TypingIsLimitedAndTheValueIsJudgedAsAWhole)
{
  QLineEdit edit;
  EditValidator().Add(&edit, TValidatorType::vtADOSZAM);
  edit.show();
  edit.setFocus();
  QTest::keyClicks(&edit, QStringLiteral("1234x5678-6"));
  EXPECT_EQ(edit.text(), QStringLiteral("12345678-"));
  struct TCase
  {
    const char16_t *Text;
    const char16_t *Error;
  };
  const TCase cases[] = {
    {u"", u""},                   // empty is the required check's business
    {u"  ", u""},
    {u"12345678-2-41", u""},
    {u" 12345678-2-41 ", u""},    // the blanks around do not count
    {u"12345678-2", u"Hibás formátumú adószám (\"12345678-2\")! A helyes formátum: 12345678-1-12"},
  };
  // ErrorOf judges the text passed in, not the editor's content, which still is 12345678-. The
  // last row, 12345678-2, can stand while typing but is incomplete, so only this whole-value check
  // refuses it.
  for (const TCase &c : cases)
    EXPECT_EQ(EditValidator().ErrorOf(&edit, QString::fromUtf16(c.Text)), QString::fromUtf16(c.Error))
      << QString::fromUtf16(c.Text).toStdString();
  QLineEdit other;
  EXPECT_TRUE(EditValidator().ErrorOf(&other, QStringLiteral("bármi")).isEmpty()) << "an editor without a rule";
}

TEST(Validator_PlainEditors, ACustomCheckRunsOnAMatchingValue)
{
  QLineEdit edit;
  // The mask is asked first here too: 12a fails it and gets the %s text, 150 passes it and is
  // refused by the check, 99 passes both. The check clears AText when it accepts.
  EditValidator().Add(
    &edit, QStringLiteral("\\d+"),
    [](QObject *, zef::Variant &AValue, QString &AText, bool &AError) {
      AError = AValue.AsString().toInt() > 100;
      AText = AError ? QStringLiteral("Legfeljebb 100!") : QString();
    },
    QStringLiteral("Számot adjon meg: %s"));
  EXPECT_EQ(EditValidator().ErrorOf(&edit, QStringLiteral("12a")), QStringLiteral("Számot adjon meg: 12a"));
  EXPECT_EQ(EditValidator().ErrorOf(&edit, QStringLiteral("150")), QStringLiteral("Legfeljebb 100!"));
  EXPECT_TRUE(EditValidator().ErrorOf(&edit, QStringLiteral("99")).isEmpty());
}

// The first refused editor in creation order, with its tab page brought forward; disabled
// and read-only editors are passed over (the user cannot mend them).
TEST(Validator_PlainEditors, FirstInvalidBringsItsPageForward)
{
  QWidget root;
  auto *tabs = new QTabWidget(&root);
  auto *first = new QWidget;
  auto *second = new QWidget;
  // addTab makes each page a descendant of root, which is how FirstInvalid, given only root, can
  // reach the editors on both pages.
  tabs->addTab(first, QStringLiteral("Általános"));
  tabs->addTab(second, QStringLiteral("Azonosítók"));
  auto *ok = new QLineEdit(QStringLiteral("12345678-2-41"), first);
  // Both this and the read-only editor hold text that is no e-mail address, so getting one of them
  // back instead of bad would show that it was not passed over.
  auto *disabled = new QLineEdit(QStringLiteral("rossz"), first);
  auto *readOnly = new QLineEdit(QStringLiteral("rossz"), first);
  auto *bad = new QLineEdit(QStringLiteral("01-09-12"), second);
  auto *alsoBad = new QLineEdit(QStringLiteral("x"), second);
  EditValidator().Add(ok, TValidatorType::vtADOSZAM);
  EditValidator().Add(disabled, TValidatorType::vtEMAIL);
  EditValidator().Add(readOnly, TValidatorType::vtEMAIL);
  EditValidator().Add(bad, TValidatorType::vtCEGJEGYZEKSZAM);
  EditValidator().Add(alsoBad, TValidatorType::vtEMAIL);
  disabled->setEnabled(false);
  readOnly->setReadOnly(true);
  QString error;
  // alsoBad is wrong as well but comes later, so bad is returned. The first page is current at the
  // start, hence index 1 below proves that the page was switched.
  EXPECT_EQ(EditValidator().FirstInvalid(&root, error), bad);
  EXPECT_EQ(error, QStringLiteral("Hibás formátumú cégjegyzékszám (\"01-09-12\")! A helyes formátum: 12-12-123456"));
  EXPECT_EQ(tabs->currentIndex(), 1);
  bad->setText(QStringLiteral("01-09-123456"));
  // An empty text is no format error, so clearing alsoBad and completing bad leaves nothing to
  // report.
  alsoBad->clear();
  error.clear();
  EXPECT_EQ(EditValidator().FirstInvalid(&root, error), nullptr);
  EXPECT_TRUE(error.isEmpty());
}
