/*
 * Checks the text of editors against regular-expression masks and optional custom checks, and
 * composes the error messages. AddRule stores one rule per component and hooks it in one of two
 * ways. Editors with a "Properties" object get the mask and an OnValidate callback that runs
 * DoValidateControl. Plain line editors get a validator that limits typing, and FirstInvalid
 * checks their whole value when a dialog prepared by GuardDialog closes with OK. The rules are
 * keyed by object pointer, so a free notification removes the rule of a component that goes away.
 */
#include "editvalidator.h"

#include "zef/common/modalresults.h"
#include "zef/common/propertypath.h"
#include "zef/common/dialogs.h"
#include "zef/common/zeffreenotification.h"
#include "zef/ui/zefregexprmask.h"
#include "zef/ui/zefui_frm_basedialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>
#include <memory>

using namespace zef;

namespace {

struct TKindInfo
{
  const char16_t *Mask;
  // May hold one "%s", which FormatErrorText replaces with the refused value.
  const char16_t *Error;
};

// In the order of TValidatorType. Masks are as stored; see zefregexprmask.h for how blanks
// and a "?" after a counted repetition are read.
const TKindInfo kKinds[] = {
  {u"", u""},
  {u"\\d{9}", u"Hibás formátumú adó folyószámla azonosító (\"%s\")! A helyes formátum: 123456789"},
  {u"\\d{8}-[1-4]-\\d{2}", u"Hibás formátumú adószám (\"%s\")! A helyes formátum: 12345678-1-12"},
  {u"\\d{8}-5-\\d{2}", u"Hibás formátumú csoportos adószám (\"%s\")! A helyes formátum 12345678-5-12"},
  {u"[A-Z]{2}[0-9A-Z]{2,13}", u"Hibás formátumú EU adószám (\"%s\")! A helyes formátum: HU12345678"},
  {u"\\d{10}", u"Hibás formátumú adóazonosító (\"%s\")! A helyes formátum 1234567891"},
  {u"\\d{8}(\\-\\d{8}){1,2}",
   u"Hibás formátumú belföldi bankszámlaszám (\"%s\")! A helyes formátum: 12345678-12345678[-12345678]"},
  {u"([a-zA-Z][a-zA-Z]\\d{2}[\\x20\\xA0][a-zA-Z0-9]{4}([\\x20\\xA0][a-zA-Z0-9]{1,4}){1,6})",
   u"Hibás formátumú nemzetközi bankszámlaszám (\"%s\")! A helyes formátum: HU12 1234 1234 1234 1234[1234 1234]"},
  {u"\\d{8}", u"Hibás formátumú besorolási rend azonosító szám (\"%s\")! A helyes formátum: 12345678"},
  {u"\\d{2}(.\\d{1,2}){0,2}", u"Hibás formátumú besorolási rend azonosító szám (\"%s\")! A helyes formátum: 00.00.00"},
  {u"\\d{2}-\\d{2}-\\d{6}", u"Hibás formátumú cégjegyzékszám (\"%s\")! A helyes formátum: 12-12-123456"},
  {u"\\d{2}\\/\\d{5}-\\d", u"Hibás formátumú családi gazdaság nyilvántartási szám (\"%s\")! A helyes formátum: 12/12345-1"},
  // A top-level domain has two letters or more (".travel", ".example" are valid too).
  {u"[0-9a-z\\.\\-_]+@([0-9a-z-]+\\.)+[a-z]{2,}", u"Hibás formátumú e-mail cím!"},
  {u"[0-9a-z\\.\\-_]+@([0-9a-z-]+\\.)+[a-z]{2,}(\\;[0-9a-z\\.\\-_]+@([0-9a-z-]+\\.)+[a-z]{2,}){1,}?",
   u"Hibás formátumú e-mail címlista!"},
  {u"\\d{3}", u"Hibás formátumú GIRO kód (\"%s\")! A helyes formátum: 123"},
  {u"[A-Z0-9][A-Z0-9\\s\\-]{1,8}[A-Z0-9]", u"Hibás formátumú irányítószám (\"%s\")!"},
  {u"HU\\d{6}", u"Hibás formátumú jövedéki eng. szám (\"%s\")! A helyes formátum: HU123456"},
  {u"\\d{8}-\\d{4}-\\d{3}-\\d{2}", u"Hibás formátumú statisztikai számjel (\"%s\")! A helyes formátum: 12345678-1234-123-12"},
  {u"\\d{6}", u"Hibás formátumú kamarai regisztrációs szám (\"%s\")! A helyes formátum 123456"},
  {u"\\d{6}", u"Hibás formátumú nyilvántartási szám (\"%s\")! A helyes formátum: 123456"},
  {u"\\d{7}", u"Hibás formátumú őstermelői igazolványszám (\"%s\")! A helyes formátum: 1234567"},
  {u"\\d{3}-\\d{3}-\\d{3}", u"Hibás formátumú TAJ szám (\"%s\")! A helyes formátum: 123-123-123"},
  {u"\\d{4}", u"Hibás formátumú TEAOR szám (\"%s\")! A helyes formátum: 1234"},
  {u"(\\x2B | \\d)([\\d | \\x28 | \\x29 | \\x2D | \\x2F | \\x5C | \\x7C])+",
   u"Hibás formátumú telefonszám (\"%s\")! A helyes formátum: [+12[3](12[4])] 123-123[5][/12345]"},
  {u"\\d{8}", u"Hibás formátumú törzsszám (\"%s\")! A helyes formátum: 12345678"},
  {u"HU\\d{10}", u"Hibás formátumú VPOP szám (\"%s\")! A helyes formátum: HU1234567890"},
  {u"\\d+", u"Hibás formátumú főkönyvi szám!"},
};
// The table is indexed by the enum's value, so a missing row would shift the texts or read past
// the end. Just the count is checked here; the order has to be kept by hand.
static_assert(std::size(kKinds) == size_t(TValidatorType::vtFKSZ) + 1);

// Whether the open modal window is being cancelled: its modal result is Cancel or its
// focused control is the Cancel button.
bool ModalWindowCancelling()
{
  QWidget *modal = QApplication::activeModalWidget();
  if (!modal)
    return false;
  const QVariant mr = modal->property("ModalResult");
  if (mr.isValid() && mr.toInt() == mrCancel)
    return true;
  // When the focus lies outside the modal window, the widget that the window itself remembers as
  // focused is used.
  QWidget *focused = QApplication::focusWidget();
  if (!focused || !modal->isAncestorOf(focused))
    focused = modal->focusWidget();
  // Catches the moment when the focus has reached the Cancel button but no modal result is set
  // yet. Letter case in the object name does not matter.
  return focused && focused->objectName().toUpper() == u"BTN_CANCEL";
}

} // namespace

TEditValidator::TEditValidator() : FFreeNotification(new TzefFreeNotification(this))
{
  // Without this a later object at the same address would inherit the rule of a destroyed one.
  FFreeNotification->OnFreeNotification = [this](QObject *AComponent) { FComponents.remove(AComponent); };
}

TEditValidator::~TEditValidator() = default;

QString TEditValidator::ValidatorMask(TValidatorType AType)
{
  return QString::fromUtf16(kKinds[size_t(AType)].Mask);
}

QString TEditValidator::ValidatorErrorText(TValidatorType AType)
{
  return QString::fromUtf16(kKinds[size_t(AType)].Error);
}

// Fills in the first "%s" and turns "%%" into a single percent sign; other text, a second "%s"
// included, is copied as it stands. The value is not scanned again, so a percent sign in it does
// no harm: "(%s)" with "5%s" gives "(5%s)".
QString TEditValidator::FormatErrorText(const QString &AFormat, const QString &AValue)
{
  QString out;
  out.reserve(AFormat.size() + AValue.size());
  bool used = false;
  for (qsizetype i = 0; i < AFormat.size(); ++i) {
    if (AFormat[i] == u'%' && i + 1 < AFormat.size()) {
      if (AFormat[i + 1] == u'%') {
        out += u'%';
        ++i;
        continue;
      }
      if (AFormat[i + 1] == u's' && !used) {
        out += AValue;
        used = true;
        ++i;
        continue;
      }
    }
    out += AFormat[i];
  }
  return out;
}

void TEditValidator::AddRule(QObject *AComponent, const TValidatorRecord &ARecord, const QString &AMask)
{
  TValidatorRecord record = ARecord;
  // The record carries the mask for ready-made kinds too, so ErrorOf can test EditMask without
  // looking at the type.
  record.EditMask = AMask;
  // A second rule for the same component replaces the first.
  FComponents.insert(AComponent, record);
  FFreeNotification->FreeNotification(AComponent);
  if (auto *p = qobject_cast<TzefCustomEditProperties *>(GetObjectPropertyByPath(AComponent, QStringLiteral("Properties")))) {
    SetPropertyValueByPath(AComponent, QStringLiteral("Properties.MaskKind"), Variant(QStringLiteral("emkRegExprEx")));
    SetPropertyValueByPath(AComponent, QStringLiteral("Properties.EditMask"), Variant(AMask));
    // The callback holds a bare pointer to this validator, which therefore has to outlive the
    // editor's validation. Any earlier OnValidate handler is replaced.
    p->OnValidate = [this](QObject *Sender, Variant &DisplayValue, QString &ErrorText, bool &Error) {
      DoValidateControl(Sender, DisplayValue, ErrorText, Error);
    };
    return;
  }
  // A plain (data-aware) line editor has no mask of its own: typing is limited by a mask
  // validator, and the whole value is checked when the dialog is closed with OK.
  if (auto *edit = qobject_cast<QLineEdit *>(AComponent)) {
    // setValidator does not delete the validator it replaces. The old one is deleted after the
    // swap, so the editor never points to a freed object, and only when the editor is its parent,
    // since another may be shared.
    QValidator *old = const_cast<QValidator *>(edit->validator());
    // An empty mask lifts the typing limit, while the rule and its custom check stay in force.
    edit->setValidator(AMask.isEmpty() ? nullptr : new TzefRegExprMaskValidator(AMask, edit));
    if (old && old->parent() == edit)
      delete old;
  }
}

void TEditValidator::Add(QObject *AComponent, TValidatorType AValidatorType, TCustomValidation ACustomValidation)
{
  AddRule(AComponent, TValidatorRecord::Create(AValidatorType, QString(), std::move(ACustomValidation)),
          ValidatorMask(AValidatorType));
}

void TEditValidator::Add(QObject *AComponent, const QString &AEditMask, TCustomValidation ACustomValidation,
                         const QString &AErrorMessage)
{
  AddRule(AComponent, TValidatorRecord::Create(TValidatorType::vtCUSTOM, AErrorMessage, std::move(ACustomValidation)),
          AEditMask);
}

// The AddDef overloads do the same as Add, on the instance shared by the whole program.
void TEditValidator::AddDef(QObject *AComponent, TValidatorType AValidatorType, TCustomValidation ACustomValidation)
{
  EditValidator().Add(AComponent, AValidatorType, std::move(ACustomValidation));
}

void TEditValidator::AddDef(QObject *AComponent, const QString &AEditMask, TCustomValidation ACustomValidation,
                            const QString &AErrorMessage)
{
  EditValidator().Add(AComponent, AEditMask, std::move(ACustomValidation), AErrorMessage);
}

// The result points into FComponents, so it must not be kept across a later Add or the removal of
// a component; null means that there is no rule.
const TValidatorRecord *TEditValidator::Rule(QObject *AComponent) const
{
  const auto it = FComponents.constFind(AComponent);
  return it == FComponents.constEnd() ? nullptr : &it.value();
}

// A true Error on entry means that the value has been refused already; then just the message is
// composed. The custom check runs for a value that has not been refused, and may still refuse or
// change it.
void TEditValidator::DoValidateControl(QObject *Sender, Variant &DisplayValue, QString &ErrorText, bool &Error)
{
  // Leaving a half-typed value by cancelling the dialog is no error: the value goes back.
  if (Error && ModalWindowCancelling()) {
    Error = false;
    IzefEdit *edit = AsZefEdit(Sender);
    // A sender that offers no edit interface has no previous value to go back to, so it gets Null.
    DisplayValue = edit ? edit->PrevEditValue() : Variant::Null();
    return;
  }
  const TValidatorRecord *rule = Rule(Sender);
  // Without a rule, Error and ErrorText stay as they came in.
  if (!rule)
    return;
  if (Error) {
    const QString format =
      rule->ValidatorType == TValidatorType::vtCUSTOM ? rule->ErrorMessage : ValidatorErrorText(rule->ValidatorType);
    ErrorText = FormatErrorText(format, DisplayValue.AsString());
    return;
  }
  if (rule->CustomValidation) {
    const TCustomValidation check = rule->CustomValidation; // the check may replace the rule
    check(Sender, DisplayValue, ErrorText, Error);
  }
}

// Tests the mask first and the custom check second, and returns the message; FirstInvalid takes an
// empty one as valid. Blanks at the ends are ignored, so with the mask \d{8} the text " 12345678 "
// passes and "1234567" is refused. An empty text passes too: a rule does not make a field
// required.
QString TEditValidator::ErrorOf(QObject *AComponent, const QString &AText) const
{
  const TValidatorRecord *rule = Rule(AComponent);
  const QString text = AText.trimmed();
  if (!rule || text.isEmpty())
    return QString();
  const QString format =
    rule->ValidatorType == TValidatorType::vtCUSTOM ? rule->ErrorMessage : ValidatorErrorText(rule->ValidatorType);
  if (!rule->EditMask.isEmpty() && !TzefRegExprMask(rule->EditMask).IsFullMatch(text))
    return FormatErrorText(format, text);
  if (!rule->CustomValidation)
    return QString();
  // The check works on a local copy, so a value it changes is not written back to the editor.
  Variant display(text);
  QString error;
  bool refused = false;
  const TCustomValidation check = rule->CustomValidation;
  check(AComponent, display, error, refused);
  // The check's own message wins; a refusal without one falls back on the rule's text.
  return refused ? (error.isEmpty() ? FormatErrorText(format, text) : error) : QString();
}

QWidget *TEditValidator::FirstInvalid(QWidget *ARoot, QString &AErrorText) const
{
  if (!ARoot)
    return nullptr;
  // The search goes through all levels below the root, so editors on pages that are not in front
  // are checked as well.
  for (QLineEdit *edit : ARoot->findChildren<QLineEdit *>()) {
    // An editor that the user cannot change is skipped, since its error could not be corrected in
    // the dialog.
    if (!edit->isEnabled() || edit->isReadOnly() || !Rule(edit))
      continue;
    const QString error = ErrorOf(edit, edit->text());
    if (error.isEmpty())
      continue;
    AErrorText = error;
    // Every page between the root and the editor is brought to the front.
    for (QWidget *w = edit; w && w != ARoot; w = w->parentWidget())
      if (auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget())) {
        // A QTabWidget keeps its pages in an inner QStackedWidget. Switching through the tab
        // widget keeps the tab bar in step with the page.
        if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget()))
          tabs->setCurrentWidget(w);
        else
          stack->setCurrentWidget(w);
      }
    // Comes after the pages are raised, because an editor on a hidden page cannot take the focus
    // at once.
    edit->setFocus();
    return edit;
  }
  return nullptr;
}

void TEditValidator::GuardDialog(TzefuiDialogProperties &AProperties, QWidget *ARoot)
{
  // The handler set earlier is moved into the new one. It runs after the check has passed or when
  // the result is not mrOk; a refused OK does not reach it.
  auto before = std::move(AProperties.OnCanCloseDialog);
  // The closure keeps bare pointers to this validator and to ARoot, so both have to live as long
  // as the dialog can ask whether it may close.
  AProperties.OnCanCloseDialog = [this, ARoot, before = std::move(before)](Tzefui_frm_BASE *AForm, int AModalResult,
                                                                           bool &ACanClose) {
    if (AModalResult == mrOk) {
      QString error;
      if (FirstInvalid(ARoot, error)) {
        ShowMessageOK(error, TzefDialogKind::dkError);
        ACanClose = false;
        return;
      }
    }
    if (before)
      before(AForm, AModalResult, ACanClose);
  };
}

TEditValidator &EditValidator()
{
  // Created by the first call, so it is ready whenever a caller needs it, even during the static
  // initialisation of another unit.
  static std::unique_ptr<TEditValidator> instance = std::make_unique<TEditValidator>();
  return *instance;
}
