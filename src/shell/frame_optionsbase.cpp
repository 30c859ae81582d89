/*
 * Builds the rows of an options page and carries values between its controls and the dialog's
 * working copies. The Add functions create a control and place it in the page's box, a group's box
 * or a form. Bind stores pairs of load and save functions in FBindings, and LoadBindings and
 * SaveBindings run them in the order of binding. Work hands out the working copies and raises an
 * error when there are none.
 */
#include "frame_optionsbase.h"

#include "optionsworkcopies.h"

#include "zef/common/zefexception.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QVBoxLayout *BoxOf(QWidget *AParent, QVBoxLayout *APage)
{
  if (!AParent)
    return APage;
  // A parent without a vertical box falls back to the page; a group from AddGroup has one, so its
  // rows land inside it.
  auto *box = qobject_cast<QVBoxLayout *>(AParent->layout());
  return box ? box : APage;
}

} // namespace

Tframe_OPTIONSBASE::Tframe_OPTIONSBASE(QWidget *AParent) : QFrame(AParent), FLayout(new QVBoxLayout(this))
{
  FLayout->setContentsMargins(8, 8, 8, 8);
  FLayout->setSpacing(6);
}

TOptionsWorkCopies &Tframe_OPTIONSBASE::Work()
{
  TOptionsWorkCopies *copies = TOptionsWorkCopies::Current();
  if (!copies)
    ZEF_RAISE(EORVENAException, QStringLiteral("A beállítások munkapéldányai nem érhetők el."));
  return *copies;
}

QLabel *Tframe_OPTIONSBASE::AddSeparator(const QString &ACaption, QVBoxLayout *ALayout)
{
  auto *label = new QLabel(ACaption, this);
  QFont f = label->font();
  f.setBold(true);
  label->setFont(f);
  label->setStyleSheet(QStringLiteral("border-bottom: 1px solid palette(mid); padding-bottom: 2px;"));
  (ALayout ? ALayout : FLayout)->addWidget(label);
  return label;
}

QGroupBox *Tframe_OPTIONSBASE::AddGroup(const QString &AName, const QString &ACaption)
{
  auto *group = new QGroupBox(ACaption, this);
  group->setObjectName(AName);
  // The group owns this box. BoxOf finds it later through layout(); without it, rows meant for the
  // group would go to the page.
  new QVBoxLayout(group);
  FLayout->addWidget(group);
  return group;
}

QCheckBox *Tframe_OPTIONSBASE::AddCheck(const char *AName, const QString &ACaption, QWidget *AParent)
{
  auto *check = new QCheckBox(ACaption, AParent ? AParent : this);
  check->setObjectName(QString::fromLatin1(AName));
  BoxOf(AParent, FLayout)->addWidget(check);
  return check;
}

QFormLayout *Tframe_OPTIONSBASE::AddForm(QWidget *AParent)
{
  auto *form = new QFormLayout;
  form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
  form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  BoxOf(AParent, FLayout)->addLayout(form);
  return form;
}

QComboBox *Tframe_OPTIONSBASE::AddCombo(QFormLayout *AForm, const char *AName, const QString &ALabel,
                                        const QStringList &AItems)
{
  auto *combo = new QComboBox(this);
  combo->setObjectName(QString::fromLatin1(AName));
  // When the box is bound with BindCombo, the order must follow the enumeration, because the
  // position is stored as the value.
  combo->addItems(AItems);
  AForm->addRow(ALabel, combo);
  return combo;
}

QSpinBox *Tframe_OPTIONSBASE::AddSpin(QFormLayout *AForm, const char *AName, const QString &ALabel, int AMin,
                                      int AMax)
{
  auto *spin = new QSpinBox(this);
  spin->setObjectName(QString::fromLatin1(AName));
  // Values set later are clamped: with 1 to 10 a stored 15 shows as 10, and BindSpin would then
  // save 10.
  spin->setRange(AMin, AMax);
  AForm->addRow(ALabel, spin);
  return spin;
}

QDoubleSpinBox *Tframe_OPTIONSBASE::AddDoubleSpin(QFormLayout *AForm, const char *AName, const QString &ALabel,
                                                  double AMin, double AMax)
{
  auto *spin = new QDoubleSpinBox(this);
  spin->setObjectName(QString::fromLatin1(AName));
  spin->setRange(AMin, AMax);
  spin->setDecimals(2);
  AForm->addRow(ALabel, spin);
  return spin;
}

QLineEdit *Tframe_OPTIONSBASE::AddEdit(QFormLayout *AForm, const char *AName, const QString &ALabel)
{
  auto *edit = new QLineEdit(this);
  edit->setObjectName(QString::fromLatin1(AName));
  AForm->addRow(ALabel, edit);
  return edit;
}

void Tframe_OPTIONSBASE::Finish()
{
  // The stretch takes the spare height below the rows, so this must come after the last Add call.
  FLayout->addStretch(1);
}

void Tframe_OPTIONSBASE::Bind(std::function<void()> ALoad, std::function<void()> ASave)
{
  FBindings.emplace_back(std::move(ALoad), std::move(ASave));
}

void Tframe_OPTIONSBASE::LoadBindings()
{
  for (const auto &b : FBindings)
    b.first();
}

void Tframe_OPTIONSBASE::SaveBindings()
{
  for (const auto &b : FBindings)
    b.second();
}
