/*
 * Runs the editor dialog for one kind of a firm's e-mail template. The constructor loads the
 * stored text into the rich-text frame and registers the dialog as the frame's merge controller,
 * which makes the frame call back for a data set and a sample row. The buttons and OK write
 * through Transaction(), which is the caller's transaction or one the dialog creates on first use.
 * Its own transaction is committed by StoreOnOK and rolled back by reject or the destructor; the
 * caller's is left open for the caller to end.
 */
#include "frm_settemplate.h"

#include "frame_richcontrol.h"

#include "common/firmconfig.h"
#include "zef/common/datetime.h"
#include "zef/common/dialogs.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefmemtable.h"
#include "zef/common/exceptiontext.h"

#include <QDate>
#include <QPushButton>
#include <QVBoxLayout>

using zef::Variant;

// Without a controller the main one is used. The text is loaded here, so Transaction() may already
// create the dialog's own transaction during construction, before the window is shown.
Tfrm_SETTEMPLATE::Tfrm_SETTEMPLATE(int ACegID, TTemplate::TTemplateType ATemplate, zef::TzefTransaction *ATransaction,
                                   const Variant &ATemplate_SubType, zef::TzefDatabaseController *AController,
                                   QWidget *AOwner)
    : Tfrm_EBASEBUTTONDIALOG(AOwner), FCegID(ACegID), FType(ATemplate), FTransaction(ATransaction),
      FSubType(ATemplate_SubType),
      FController(AController ? AController : zef::TZefDBControllers::Instance().MainController())
{
  setObjectName(QStringLiteral("frm_SETTEMPLATE"));
  setWindowTitle(TTemplate::TypeText(FType) + QStringLiteral(" e-mail sablon szerkesztése"));
  resize(900, 600);
  // Questions go through this member, so a replacement put in after construction answers for both
  // buttons.
  Confirm = [](const QString &AText) { return zef::AskYesNo(AText); };
  auto *root = new QVBoxLayout(pnl_DIALOG);
  root->setContentsMargins(0, 0, 0, 0);
  rc_EMAILTEXT = new Tframe_RICHCONTROL(pnl_DIALOG);
  rc_EMAILTEXT->setObjectName(QStringLiteral("rc_EMAILTEXT"));
  rc_EMAILTEXT->a_RE_NEW->setVisible(false);
  rc_EMAILTEXT->a_RE_SAVE->setVisible(false);
  root->addWidget(rc_EMAILTEXT);
  btn_MINDENCEGRE = AddLeftButton(QStringLiteral("Minden cégre"));
  btn_MINDENCEGRE->setObjectName(QStringLiteral("btn_MINDENCEGRE"));
  btn_MINDENCEGRE->setToolTip(QStringLiteral("Minden cégre ezt a sablont állítja be"));
  connect(btn_MINDENCEGRE, &QPushButton::clicked, this, [this] { MindenCegre(); });
  btn_VISSZAALLIT = AddLeftButton(QStringLiteral("Visszaállít"));
  btn_VISSZAALLIT->setObjectName(QStringLiteral("btn_VISSZAALLIT"));
  btn_VISSZAALLIT->setToolTip(QStringLiteral("Visszaállítja a sablont az alapértelmezettre"));
  connect(btn_VISSZAALLIT, &QPushButton::clicked, this, [this] { Visszaallit(); });

  QString text;
  GetTemplateTextByType(FCegID, FType, FSubType, text, Transaction(), FController);
  rc_EMAILTEXT->SetRTFText(text);
  // The stored text is the unmodified state: OK without an edit then writes no template row.
  rc_EMAILTEXT->ClearModifiedFlag();
  // The controller goes in before the data request, because taking it is what makes the frame ask
  // for the data set that the request fills. FType is already set by then, and
  // CreateMailMergeDataSet needs it.
  rc_EMAILTEXT->AddMailMergeController(this);
  rc_EMAILTEXT->RequestMailMergeData();
}

Tfrm_SETTEMPLATE::~Tfrm_SETTEMPLATE()
{
  // The frame asks nothing of the dialog any more.
  rc_EMAILTEXT->AddMailMergeController(nullptr);
  // Covers a dialog destroyed without OK or Cancel. After a commit or a rollback the transaction
  // is no longer active and nothing happens here.
  if (FOwnTransaction && FController && FController->IsTransactionActive(FOwnTransaction.get()))
    FController->RollbackTransaction(FOwnTransaction.get(), true);
}

// The caller's transaction wins; otherwise one is created on the first call and reused, so
// loading, the buttons and OK all work in the same one. The result is null when there is neither a
// transaction nor a controller.
zef::TzefTransaction *Tfrm_SETTEMPLATE::Transaction()
{
  if (FTransaction)
    return FTransaction;
  if (!FOwnTransaction && FController)
    FOwnTransaction = FController->CreateTransaction(QStringLiteral("tr_SETTEMPLATE"));
  return FOwnTransaction.get();
}

bool Tfrm_SETTEMPLATE::Execute(int ACegID, TTemplate::TTemplateType ATemplate, zef::TzefTransaction *ATransaction,
                               const Variant &ATemplate_SubType, zef::TzefDatabaseController *AController)
{
  Tfrm_SETTEMPLATE d(ACegID, ATemplate, ATransaction, ATemplate_SubType, AController);
  return d.exec() == QDialog::Accepted;
}

std::unique_ptr<zef::TzefDataSet> Tfrm_SETTEMPLATE::CreateMailMergeDataSet()
{
  return CreateSzamlaTemplateFields(FType);
}

void Tfrm_SETTEMPLATE::FillMailMergeData(zef::TzefDataSet &ADataSet)
{
  // The sample row is dated today with a payment date eight days later, so the preview shows
  // plausible values. The signature comes from the current firm's configuration, the other texts
  // are fixed samples.
  const QDate today = QDate::currentDate();
  ADataSet.Append();
  try {
    const auto set = [&](const char *AName, const Variant &AValue) {
      ADataSet.FieldByName(QString::fromLatin1(AName)).SetValue(AValue);
    };
    set("UGYINTEZO", Variant(TFirmConfig::Instance().CurrentFirmEmailConfig.Email_Signing));
    set("PARTNERNEV", Variant(QStringLiteral("Próba Kft.")));
    set("SZAMLASZAM", Variant(QStringLiteral("123456789")));
    set("SZ_KELTE", Variant(zef::TDateTime::FromQDate(today)));
    set("SZ_FIZHAT", Variant(zef::TDateTime::FromQDate(today.addDays(8))));
    set("FIZETENDO_OSSZEG", Variant(QStringLiteral("100 000 HUF")));
    set("CEGBANKSZAMLA", Variant(QStringLiteral("12345678-12345678-12345678")));
    ADataSet.Post();
  } catch (...) {
    // A field that is missing or refuses its value must not leave the appended row half edited in
    // the frame's data set, so it is cancelled before the error goes on.
    ADataSet.Cancel();
    throw;
  }
}

Variant Tfrm_SETTEMPLATE::CurrentText() const
{
  // An empty editor gives Null and not the HTML of an empty document; that Null is what makes the
  // store remove the firm's own row.
  return rc_EMAILTEXT->IsEmpty() ? Variant::Null() : Variant(rc_EMAILTEXT->RTFText());
}

bool Tfrm_SETTEMPLATE::StoreOnOK()
{
  if (rc_EMAILTEXT->Modified())
    SetTemplateTextByType(FType, FSubType, CurrentText(), FCegID, Transaction(), FController);
  // The commit does not depend on Modified(), since "Minden cégre" may have written rows while the
  // editor text is unchanged. An own transaction exists only if there was a controller, so
  // FController needs no check of its own.
  if (FOwnTransaction && FController->IsTransactionActive(FOwnTransaction.get()))
    FController->CommitTransaction(FOwnTransaction.get(), true);
  return true;
}

void Tfrm_SETTEMPLATE::MindenCegre()
{
  if (!Confirm(QStringLiteral("Minden cégre alkalmazza ezt a sablon?")))
    return;
  // Read once, so all firms get the same text. The rows are written at once but stay uncommitted
  // in the transaction; with the dialog's own one, Cancel still undoes them.
  const Variant text = CurrentText();
  for (int ceg : GetAllFirmID(Transaction(), FController))
    SetTemplateTextByType(FType, FSubType, text, ceg, Transaction(), FController);
}

void Tfrm_SETTEMPLATE::Visszaallit()
{
  if (!Confirm(QStringLiteral("Visszaállítja az alapértelmezett sablont?")))
    return;
  QString text;
  GetDefaultTemplateText(FType, FSubType, text, Transaction(), FController);
  // Loaded as a change against what was stored: OK then stores it, which removes the
  // firm's own row, since it equals the common text.
  rc_EMAILTEXT->SetRTFText(text, true);
}

void Tfrm_SETTEMPLATE::accept()
{
  // A failed store is shown and the dialog stays open with the edited text, so the user can
  // correct it, retry or cancel.
  try {
    if (!StoreOnOK())
      return;
  } catch (const zef::Exception &e) {
    zef::ShowMessageOK(zef::UserTextOf(e), zef::TzefDialogKind::dkError);
    return;
  }
  Tfrm_EBASEBUTTONDIALOG::accept();
}

void Tfrm_SETTEMPLATE::reject()
{
  // Undoes what "Minden cégre" wrote in the dialog's own transaction, before the base class closes
  // the window.
  if (FOwnTransaction && FController && FController->IsTransactionActive(FOwnTransaction.get()))
    FController->RollbackTransaction(FOwnTransaction.get(), true);
  Tfrm_EBASEBUTTONDIALOG::reject();
}
