#pragma once

#include "zef/common/currency.h"
#include "zef/common/datetime.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

namespace zef {

class TzefTaskContent;
class TzefCustomTaskDialog;
class TzefMessageForm;

// A font together with its colour, as the dialog's contents and bands carry them.
struct TzefTaskFont
{
  QFont Font;
  QColor Color = QColor(Qt::black);
};

enum class TSysLinkType { sltURL, sltID };
enum class TcxEditMaskKind { emkStandard, emkRegExpr, emkRegExprEx };

struct TzefListColumn
{
  QString Caption;
  int Width = 50;
};

// What one content of the task dialog holds, and how it builds its control in the open
// dialog. The values are written back here while the user edits, so they outlive the
// dialog window and are read after Execute returns.
class TzefContentProperties
{
public:
  explicit TzefContentProperties(TzefTaskContent *AOwner) : FOwner(AOwner) {}
  virtual ~TzefContentProperties() = default;
  TzefContentProperties(const TzefContentProperties &) = delete;
  TzefContentProperties &operator=(const TzefContentProperties &) = delete;

  virtual const char *ClassName() const { return "TzefContentProperties"; }

  TzefTaskContent *Owner() const { return FOwner; }
  QWidget *Control() const { return FControl; }
  virtual void SetControl(QWidget *AControl) { FControl = AControl; }
  TzefCustomTaskDialog *TaskDialog() const { return FTaskDialog; }
  void SetTaskDialog(TzefCustomTaskDialog *ADialog) { FTaskDialog = ADialog; }

  // Kinds based on the text kind get a caption label (their Text) above the control.
  virtual bool HasCaptionLabel() const { return false; }
  // The control of this content in the open dialog, a child of AParent (positioned by
  // the dialog); none for a content that shows only its caption.
  virtual QWidget *CreateControl(QWidget *AParent, TzefMessageForm &AForm);

protected:
  QString ContentName() const;

private:
  TzefTaskContent *FOwner;
  QPointer<QWidget> FControl;
  TzefCustomTaskDialog *FTaskDialog = nullptr;
};

class TzefTextContentProperties : public TzefContentProperties
{
public:
  using TzefContentProperties::TzefContentProperties;
  const char *ClassName() const override { return "TzefTextContentProperties"; }
  bool HasCaptionLabel() const override { return true; }
  QWidget *CreateControl(QWidget *, TzefMessageForm &) override { return nullptr; }

  QString Text;
  TzefTaskFont Font;
};

class TzefLinkContentProperties : public TzefContentProperties
{
public:
  using TzefContentProperties::TzefContentProperties;
  const char *ClassName() const override { return "TzefLinkContentProperties"; }
  QWidget *CreateControl(QWidget *AParent, TzefMessageForm &AForm) override;

  QString Text; // may hold <a href="…"> and <a id="…"> links
  TzefTaskFont Font;
  int Width = 200;
  int Height = 30;
};

class TzefInputContentProperties : public TzefTextContentProperties
{
public:
  using TzefTextContentProperties::TzefTextContentProperties;
  const char *ClassName() const override { return "TzefInputContentProperties"; }
  QWidget *CreateControl(QWidget *AParent, TzefMessageForm &AForm) override;

  QString Value;
  bool NumbersOnly = false;
};

class TzefcxMaskEditContentProperties : public TzefTextContentProperties
{
public:
  using TzefTextContentProperties::TzefTextContentProperties;
  const char *ClassName() const override { return "TzefcxMaskEditContentProperties"; }
  QWidget *CreateControl(QWidget *AParent, TzefMessageForm &AForm) override;

  QString Value;
  QString EditMask; // an input mask (emkStandard) or a regular expression
  TcxEditMaskKind Maskkind = TcxEditMaskKind::emkStandard;
};

class TzefInputPasswordContentProperties : public TzefTextContentProperties
{
public:
  using TzefTextContentProperties::TzefTextContentProperties;
  const char *ClassName() const override { return "TzefInputPasswordContentProperties"; }
  QWidget *CreateControl(QWidget *AParent, TzefMessageForm &AForm) override;

  QString Value;
};

class TzefInputMemoContentProperties : public TzefTextContentProperties
{
public:
  using TzefTextContentProperties::TzefTextContentProperties;
  const char *ClassName() const override { return "TzefInputMemoContentProperties"; }
  QWidget *CreateControl(QWidget *AParent, TzefMessageForm &AForm) override;

  QString Value;
  bool AutoWidth = false;
};

// Money is kept as Currency, never as a binary floating-point number.
class TzefInputCurrencyContentProperties : public TzefTextContentProperties
{
public:
  using TzefTextContentProperties::TzefTextContentProperties;
  const char *ClassName() const override { return "TzefInputCurrencyContentProperties"; }
  QWidget *CreateControl(QWidget *AParent, TzefMessageForm &AForm) override;

  Currency Value;
  int DecmimalPlaces = 2;
  QString DisplayFormat;
  QString EditFormat;
};

class TzefComboContentProperties : public TzefTextContentProperties
{
public:
  using TzefTextContentProperties::TzefTextContentProperties;
  const char *ClassName() const override { return "TzefComboContentProperties"; }
  QWidget *CreateControl(QWidget *AParent, TzefMessageForm &AForm) override;

  QStringList Items;
  int ItemIndex = -1;
};

class TzefRadioContentProperties : public TzefTextContentProperties
{
public:
  using TzefTextContentProperties::TzefTextContentProperties;
  const char *ClassName() const override { return "TzefRadioContentProperties"; }
  bool HasCaptionLabel() const override { return false; } // Text is the group's own caption
  QWidget *CreateControl(QWidget *AParent, TzefMessageForm &AForm) override;

  QStringList Items;
  int ItemIndex = -1;
  int Columns = 1;
  int Width = 200;
  int Height = 60;
};

class TzefDateTimeContentProperties : public TzefTextContentProperties
{
public:
  using TzefTextContentProperties::TzefTextContentProperties;
  const char *ClassName() const override { return "TzefDateTimeContentProperties"; }
  QWidget *CreateControl(QWidget *AParent, TzefMessageForm &AForm) override;

  TDateTime Date;
};

class TzefDateContentProperties : public TzefTextContentProperties
{
public:
  using TzefTextContentProperties::TzefTextContentProperties;
  const char *ClassName() const override { return "TzefDateContentProperties"; }
  QWidget *CreateControl(QWidget *AParent, TzefMessageForm &AForm) override;

  TDateTime Date;
};

class TzefCalendarContentProperties : public TzefDateTimeContentProperties
{
public:
  using TzefDateTimeContentProperties::TzefDateTimeContentProperties;
  const char *ClassName() const override { return "TzefCalendarContentProperties"; }
  QWidget *CreateControl(QWidget *AParent, TzefMessageForm &AForm) override;
};

class TzefButtonContentProperties : public TzefTextContentProperties
{
public:
  using TzefTextContentProperties::TzefTextContentProperties;
  const char *ClassName() const override { return "TzefButtonContentProperties"; }
  QWidget *CreateControl(QWidget *AParent, TzefMessageForm &AForm) override;

  QString ButtonCaption = QStringLiteral("Click mee");
};

class TzefcxButtonContentProperties : public TzefTextContentProperties
{
public:
  using TzefTextContentProperties::TzefTextContentProperties;
  const char *ClassName() const override { return "TzefcxButtonContentProperties"; }
  QWidget *CreateControl(QWidget *AParent, TzefMessageForm &AForm) override;

  QString ButtonCaption = QStringLiteral("Click mee");
};

class TzefcxCheckBoxContentProperties : public TzefContentProperties
{
public:
  using TzefContentProperties::TzefContentProperties;
  const char *ClassName() const override { return "TzefcxCheckBoxContentProperties"; }
  QWidget *CreateControl(QWidget *AParent, TzefMessageForm &AForm) override;

  QString Caption;
  bool Checked = false;
  int Width = 0; // 0: the caption's width + 30
};

class TzefcxListViewContentProperties : public TzefContentProperties
{
public:
  using TzefContentProperties::TzefContentProperties;
  const char *ClassName() const override { return "TzefcxListViewContentProperties"; }
  QWidget *CreateControl(QWidget *AParent, TzefMessageForm &AForm) override;

  QList<TzefListColumn> ListColumns;
  int Width = 200;
  int Height = 60;
};

// A class reference for content properties: its name and how to make one.
struct TzefContentPropertiesClass
{
  QString ClassName;
  std::function<std::unique_ptr<TzefContentProperties>(TzefTaskContent *)> CreateProperties;

  bool IsValid() const { return !ClassName.isEmpty() && CreateProperties; }

  template <class T>
  static TzefContentPropertiesClass Of()
  {
    T probe(nullptr);
    return {QString::fromLatin1(probe.ClassName()),
            [](TzefTaskContent *AOwner) -> std::unique_ptr<TzefContentProperties> {
              return std::make_unique<T>(AOwner);
            }};
  }
};

// The registry of content-properties classes by name (looked up without regard to case).
// The sixteen kinds above are registered at start-up.
void RegisterContentPropertiesClass(const TzefContentPropertiesClass &AClass);
void UnregisterContentPropertiesClass(const QString &AClassName);
TzefContentPropertiesClass FindContentPropertiesClass(const QString &AClassName);

} // namespace zef
