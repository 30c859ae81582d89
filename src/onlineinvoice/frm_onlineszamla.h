#pragma once
// "NAV Online Számlázási napló": the send queue of every firm the user may use with its
// status icons, the validation messages of the selected invoice (grouped by attempt) and
// the invoice data XML the program builds for it; send now, manual sending, the faulty
// filter ("Hibásak"), and debug files of an invoice's validation rows. The agent's state
// (its last error, or that it does not run) is shown above the grid.

#include "common/frm_basedbclientsimple.h"

#include <QString>
#include <functional>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QTabWidget;
class Tdm_ONLINESZAMLA;

namespace zef {
class TzefGrid;
class TzefMemTable;
} // namespace zef

class Tfrm_ONLINESZAMLA : public Tfrm_BASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  // ADM null: the program's queue module.
  explicit Tfrm_ONLINESZAMLA(QWidget *AOwner = nullptr, Tdm_ONLINESZAMLA *ADM = nullptr);
  ~Tfrm_ONLINESZAMLA() override;

  Tdm_ONLINESZAMLA *DM() const { return FDM; }
  QAction *a_OI_SENDNOW, *a_OI_MANUALSEND, *a_OI_NOTSENDED, *a_OI_SAVEDEBUG, *a_OI_DEBUGMODE, *a_OI_LOADDEBUG;
  QTabWidget *pc_MAIN;
  zef::TzefGrid *tv_VALIDATIONS;
  QPlainTextEdit *mm_MESSAGE, *mm_XML;
  QLabel *lbl_AGENTSTATE;

  bool DebugMode() const { return FDebugMode; }
  void SetDebugMode(bool AValue);
  bool ShowOnlyNotSended() const;
  void SetShowOnlyNotSended(bool AValue);

  void oe_SENDNOW();
  void oe_MANUALSEND();
  void oe_OI_NOTSENDED();
  void oe_OI_SAVEDEBUG();
  void oe_OI_LOADDEBUG();
  void UpdateActions();
  void UpdateAgentState();
  void ShowInvoiceXML();

  // The status text and icon numbers of a queue row (a second icon, 7, for warnings).
  static QString StatusText(const zef::Variant &AStatus);
  static QList<int> StatusIcons(const zef::Variant &AStatus, bool AWarnings);
  // The text of a validation row's code column by its type.
  static QString ResultCodeText(int AValidationType, const zef::Variant &AResultCode);
  // The proposed debug file name of an invoice number.
  static QString DebugFileName(const QString &AInvoiceNumber);
  // Validation rows as JSON, and back into a memory table (false when unreadable).
  static QByteArray ValidationsToJson(const zef::TzefDataSet &ARows);
  static bool JsonToValidations(const QByteArray &AJson, zef::TzefMemTable &ATable);

  // The user's answers and choices (dialogs by default); tests answer them.
  struct TDialogs
  {
    std::function<bool(const QString &)> Confirm;
    std::function<void(const QString &)> Message;
    std::function<QString(const QString &AProposed)> SaveFileName;
    std::function<QString()> OpenFileName;
    std::function<void()> OpenNavLogin;
  } Dialogs;
  // Runs a function about a second later when the program is idle (the refresh after
  // send now); tests run it at once.
  std::function<void(std::function<void()>)> Later;

private:
  void BindValidations(zef::TzefDataSet *ADataSet);
  void ShowValidationMessage();
  QMetaObject::Connection FExpandConnection, FMessageConnection;
  bool FExpanding = false;
  Tdm_ONLINESZAMLA *FDM;
  bool FDebugMode = false;
  std::unique_ptr<zef::TzefMemTable> mm_DEBUG;
};
