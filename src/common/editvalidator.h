#pragma once

// Gives an editor a fixed Hungarian data shape (tax numbers, bank accounts, registry
// numbers, e-mail addresses, phone numbers …) in one call: the editor gets the kind's
// mask (a regular expression, see zef/ui/zefregexprmask.h for how masks are read), and a
// validation handler that shows the kind's Hungarian text quoting the rejected value.

#include "zef/common/variant.h"
#include "zef/ui/zefcustomedit.h"

#include <QHash>
#include <QObject>
#include <QString>

class QWidget;

namespace zef {
class TzefFreeNotification;
class TzefuiDialogProperties;
}

enum class TValidatorType {
  vtCUSTOM,
  vtADOFOLYOSZAMLA,
  vtADOSZAM,
  vtADOSZAM_CSOP,
  vtADOSZAM_EU,
  vtADOAZONOSITO,
  vtBANKSZAMLASZAM_GIRO,
  vtBANKSZAMLASZAM_IBAN,
  vtBESREND,
  vtBESRENDTSZ,
  vtCEGJEGYZEKSZAM,
  vtCSALADIGAZDSZAM,
  vtEMAIL,
  vtEMAIL_LIST,
  vtGIRO,
  vtIRSZ,
  vtJOVEDSZAM,
  vtKSHSZAM,
  vtKV_KAMARAIREG,
  vtKV_NYILVSZAM,
  vtOSTERMELOSZAM,
  vtTAJSZAM,
  vtTEAOR,
  vtTEL,
  vtTORZSSZAM,
  vtVPIDSZAM,
  vtFKSZ,
};

// The editor's validation event: (Sender, var DisplayValue, var ErrorText, var Error).
using TCustomValidation = zef::TzefEditValidateEvent;

struct TValidatorRecord
{
  QString ErrorMessage; // vtCUSTOM only
  TValidatorType ValidatorType = TValidatorType::vtCUSTOM;
  TCustomValidation CustomValidation;
  QString EditMask; // the mask the rule gave the editor

  static TValidatorRecord Create(TValidatorType AValidatorType, const QString &AErrorMessage,
                                 TCustomValidation ACustomValidation)
  {
    return {AErrorMessage, AValidatorType, std::move(ACustomValidation), QString()};
  }
};

class TEditValidator : public QObject
{
  Q_OBJECT
public:
  TEditValidator();
  ~TEditValidator() override;

  // The kind's mask and Hungarian text (with "%s" for the rejected value); empty for vtCUSTOM.
  static QString ValidatorMask(TValidatorType AType);
  static QString ValidatorErrorText(TValidatorType AType);
  // "%s" replaced by the value ("%%" is one "%"); a text without "%s" stays as it is.
  static QString FormatErrorText(const QString &AFormat, const QString &AValue);

  void Add(QObject *AComponent, TValidatorType AValidatorType, TCustomValidation ACustomValidation = {});
  void Add(QObject *AComponent, const QString &AEditMask, TCustomValidation ACustomValidation,
           const QString &AErrorMessage);
  static void AddDef(QObject *AComponent, TValidatorType AValidatorType, TCustomValidation ACustomValidation = {});
  static void AddDef(QObject *AComponent, const QString &AEditMask, TCustomValidation ACustomValidation,
                     const QString &AErrorMessage);

  // The handler installed on the editor.
  void DoValidateControl(QObject *Sender, zef::Variant &DisplayValue, QString &ErrorText, bool &Error);

  const TValidatorRecord *Rule(QObject *AComponent) const;
  int RuleCount() const { return int(FComponents.size()); }

  // What the component's rule says of the trimmed text: empty when it passes (an empty text
  // always does; a required value is the required-field check's business).
  QString ErrorOf(QObject *AComponent, const QString &AText) const;
  // The first enabled editor under ARoot, in creation order, whose text its rule refuses:
  // its page is made current and it gets the focus. Null when every editor passes.
  QWidget *FirstInvalid(QWidget *ARoot, QString &AErrorText) const;
  // Closing the dialog with OK is refused while an editor under ARoot holds a refused
  // value: the text is shown and that editor focused. A handler set before runs after.
  void GuardDialog(zef::TzefuiDialogProperties &AProperties, QWidget *ARoot);

private:
  void AddRule(QObject *AComponent, const TValidatorRecord &ARecord, const QString &AMask);
  QHash<QObject *, TValidatorRecord> FComponents;
  zef::TzefFreeNotification *FFreeNotification; // child
};

// The process-wide validator, created on first use.
TEditValidator &EditValidator();
