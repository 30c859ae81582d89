#pragma once
// "<kind> e-mail sablon szerkesztése": a firm's e-mail template of one kind in the rich-text
// frame, shown with a sample row of the merge fields. OK stores a modified template
// (an empty one removes the firm's own row), "Minden cégre" stores the text for every
// active firm, "Visszaállít" loads the common template. Everything is stored in the
// caller's transaction; without one the dialog's own is committed on OK.
#include "common/frm_ebasebuttondialog.h"
#include "common_template.h"
#include "mailmerge.h"

#include "zef/common/variant.h"

#include <functional>
#include <memory>

class Tframe_RICHCONTROL;
class QPushButton;

namespace zef {
class TzefDatabaseController;
class TzefTransaction;
} // namespace zef

class Tfrm_SETTEMPLATE : public Tfrm_EBASEBUTTONDIALOG, public IMailMergeController
{
  Q_OBJECT
public:
  Tfrm_SETTEMPLATE(int ACegID, TTemplate::TTemplateType ATemplate, zef::TzefTransaction *ATransaction,
                   const zef::Variant &ATemplate_SubType, zef::TzefDatabaseController *AController = nullptr,
                   QWidget *AOwner = nullptr);
  ~Tfrm_SETTEMPLATE() override;

  // Shows the editor modally; true when it closed with OK.
  static bool Execute(int ACegID, TTemplate::TTemplateType ATemplate, zef::TzefTransaction *ATransaction,
                      const zef::Variant &ATemplate_SubType, zef::TzefDatabaseController *AController = nullptr);

  Tframe_RICHCONTROL *rc_EMAILTEXT = nullptr;
  QPushButton *btn_MINDENCEGRE = nullptr, *btn_VISSZAALLIT = nullptr;

  // The commands (the buttons run them; tests call them directly).
  bool StoreOnOK();  // true: the dialog may close with OK
  void MindenCegre();
  void Visszaallit();
  // Questions; tests put in their own answers.
  std::function<bool(const QString &)> Confirm;

  std::unique_ptr<zef::TzefDataSet> CreateMailMergeDataSet() override;
  void FillMailMergeData(zef::TzefDataSet &ADataSet) override;

  void accept() override;
  void reject() override;

private:
  zef::Variant CurrentText() const;
  zef::TzefTransaction *Transaction();
  int FCegID;
  TTemplate::TTemplateType FType;
  zef::TzefTransaction *FTransaction;
  std::unique_ptr<zef::TzefTransaction> FOwnTransaction;
  zef::Variant FSubType;
  zef::TzefDatabaseController *FController;
};
