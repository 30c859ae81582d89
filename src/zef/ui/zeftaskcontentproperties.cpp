/*
 * Builds the Qt control for each kind of task dialog content and keeps the registry that finds
 * those kinds by class name. A builder for an editable kind fills its control from the stored
 * fields first and connects the change signal afterwards, so building leaves the stored value
 * alone and later edits overwrite it. Each connection uses the control as its context and ends
 * with it, but the handlers hold a plain pointer to the properties object, which must therefore
 * outlive the control. Clicks and validation go to the dialog's events, with TaskDialog() looked
 * up when they happen.
 */
#include "zeftaskcontentproperties.h"

#include "zefmessageform.h"
#include "zeftaskdialog.h"

#include "zef/common/sysutils.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTreeWidget>
#include <map>

namespace zef {

// Tells the dialog's events which content raised them. A properties object without an owner, such
// as the probe made in Of<T>(), yields an empty name.
QString TzefContentProperties::ContentName() const
{
  return FOwner ? FOwner->Name : QString();
}

QWidget *TzefContentProperties::CreateControl(QWidget *, TzefMessageForm &)
{
  return nullptr;
}

namespace {

// The dialog positions these controls itself, so each needs an explicit size; builders that want
// another width resize again after this call.
QWidget *sized(QWidget *AControl)
{
  AControl->resize(AControl->sizeHint());
  return AControl;
}

// Links written as <a id="…"> are not followed by the label itself: they are turned into
// a marked href so that their click still reports the id.
const QString kIdScheme = QStringLiteral("zef-link-id:");

// Matches only an id that directly follows the tag name, in any letter case: id="more" turns into
// href="zef-link-id:more", while a link that starts with href stays untouched.
QString labelLinks(QString AText)
{
  static const QRegularExpression id(QStringLiteral("<a\\s+id\\s*=\\s*\"([^\"]*)\""),
                                     QRegularExpression::CaseInsensitiveOption);
  AText.replace(id, QStringLiteral("<a href=\"") + kIdScheme + QStringLiteral("\\1\""));
  return AText;
}

} // namespace

QWidget *TzefLinkContentProperties::CreateControl(QWidget *AParent, TzefMessageForm &AForm)
{
  auto *l = new QLabel(labelLinks(Text), AParent);
  l->setTextFormat(Qt::RichText);
  l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  // With external opening on, QLabel would open the link itself instead of emitting linkActivated,
  // and OnLinkContentClick would not be reached.
  l->setOpenExternalLinks(false);
  l->setWordWrap(true);
  l->setFont(Font.Font);
  QPalette pal = l->palette();
  pal.setColor(QPalette::WindowText, Font.Color);
  l->setPalette(pal);
  l->resize(Width, Height);
  QObject::connect(l, &QLabel::linkActivated, l, [this](const QString &ALink) {
    TzefCustomTaskDialog *dlg = TaskDialog();
    if (!dlg || !dlg->OnLinkContentClick)
      return;
    // The marker decides what is reported: zef-link-id:more arrives as "more" with sltID, while
    // other links arrive unchanged with sltURL.
    if (ALink.startsWith(kIdScheme))
      dlg->OnLinkContentClick(ContentName(), ALink.mid(kIdScheme.size()), TSysLinkType::sltID);
    else
      dlg->OnLinkContentClick(ContentName(), ALink, TSysLinkType::sltURL);
  });
  AForm.Widen(l->width() + 20);
  return l;
}

QWidget *TzefInputContentProperties::CreateControl(QWidget *AParent, TzefMessageForm &)
{
  auto *e = new QLineEdit(Value, AParent);
  // The validator limits typing to digits, allowing empty text but no sign or separator. It does
  // not filter a Value that was set beforehand, which is shown as it is.
  if (NumbersOnly)
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
  QObject::connect(e, &QLineEdit::textChanged, e, [this](const QString &t) { Value = t; });
  return sized(e);
}

QWidget *TzefcxMaskEditContentProperties::CreateControl(QWidget *AParent, TzefMessageForm &)
{
  auto *e = new QLineEdit(AParent);
  // Both regular expression kinds are treated alike: the pattern has to match the whole text. An
  // empty pattern sets no validator, so any text can be entered.
  if (Maskkind == TcxEditMaskKind::emkStandard)
    e->setInputMask(EditMask);
  else if (!EditMask.isEmpty())
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(EditMask), e));
  e->setText(Value);
  QObject::connect(e, &QLineEdit::textChanged, e, [this](const QString &t) { Value = t; });
  QObject::connect(e, &QLineEdit::editingFinished, e, [this, e] {
    TzefCustomTaskDialog *dlg = TaskDialog();
    if (!dlg || !dlg->OnValidateMaskEdit)
      return;
    QString display = e->text(), errorText;
    bool error = false;
    dlg->OnValidateMaskEdit(e, display, errorText, error);
    // The handler may rewrite the text through display. Setting it fires textChanged, which brings
    // Value in line, and this happens even when the handler also reports an error.
    if (display != e->text())
      e->setText(display);
    // an invalid value keeps the focus, with the reason at hand
    e->setToolTip(error ? errorText : QString());
    if (error)
      e->setFocus();
  });
  return sized(e);
}

QWidget *TzefInputPasswordContentProperties::CreateControl(QWidget *AParent, TzefMessageForm &)
{
  auto *e = new QLineEdit(Value, AParent);
  e->setEchoMode(QLineEdit::Password);
  QObject::connect(e, &QLineEdit::textChanged, e, [this](const QString &t) { Value = t; });
  return sized(e);
}

QWidget *TzefInputMemoContentProperties::CreateControl(QWidget *AParent, TzefMessageForm &AForm)
{
  auto *m = new QPlainTextEdit(AParent);
  m->setPlainText(Value);
  sized(m);
  // Uses the client width as it is at this moment, less 10, so 400 gives 390; widening the form
  // later does not stretch the memo from here.
  if (AutoWidth)
    m->resize(AForm.ClientWidth() - 10, m->height());
  QObject::connect(m, &QPlainTextEdit::textChanged, m, [this, m] { Value = m->toPlainText(); });
  return m;
}

QWidget *TzefInputCurrencyContentProperties::CreateControl(QWidget *AParent, TzefMessageForm &AForm)
{
  const TFormatSettings &fs = FormatSettings();
  auto *e = new QLineEdit(Value.ToString(DecmimalPlaces, fs.DecimalSeparator), AParent);
  e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Blank text resets Value to a default Currency. Text that does not convert leaves the last good
  // amount in place, so Value can differ from what the field shows.
  QObject::connect(e, &QLineEdit::textChanged, e, [this](const QString &t) {
    Currency c;
    if (t.trimmed().isEmpty())
      Value = Currency();
    else if (TryStrToCurr(t.trimmed(), c))
      Value = c;
  });
  sized(e);
  AForm.Widen(e->width() + 20);
  return e;
}

QWidget *TzefComboContentProperties::CreateControl(QWidget *AParent, TzefMessageForm &)
{
  auto *c = new QComboBox(AParent);
  c->addItems(Items);
  // An index past the end shows no selection: with 3 items, 5 becomes -1. The explicit -1 matters
  // because QComboBox selects the first item by itself when items are added to an empty list.
  // ItemIndex keeps its old number until the selection changes.
  c->setCurrentIndex(ItemIndex < Items.size() ? ItemIndex : -1);
  QObject::connect(c, &QComboBox::currentIndexChanged, c, [this](int i) { ItemIndex = i; });
  return sized(c);
}

QWidget *TzefRadioContentProperties::CreateControl(QWidget *AParent, TzefMessageForm &)
{
  auto *g = new QGroupBox(Text, AParent);
  auto *grid = new QGridLayout(g);
  auto *group = new QButtonGroup(g);
  // Guards the divisions below against a Columns of zero or less.
  const int columns = std::max(1, Columns);
  // Rounds up so that every item finds a place: 5 items in 2 columns give (5 + 1) / 2 = 3 rows,
  // and item 4 lands in row 1, column 1. Some columns may stay empty, as with 4 items in 3
  // columns: 2 rows fill only two of them.
  const int rows = int((Items.size() + columns - 1) / columns);
  for (int i = 0; i < Items.size(); ++i) {
    auto *b = new QRadioButton(Items.at(i), g);
    group->addButton(b, i);
    grid->addWidget(b, rows ? i % rows : 0, rows ? i / rows : 0); // filled column by column
    // An ItemIndex outside the list, such as the default -1, leaves all buttons unchecked.
    b->setChecked(i == ItemIndex);
  }
  QObject::connect(group, &QButtonGroup::idClicked, g, [this](int id) { ItemIndex = id; });
  g->resize(Width, Height);
  return g;
}

QWidget *TzefDateTimeContentProperties::CreateControl(QWidget *AParent, TzefMessageForm &)
{
  auto *e = new QDateTimeEdit(Date.ToQDateTime(), AParent);
  e->setDisplayFormat(QStringLiteral("yyyy.MM.dd. H:mm:ss"));
  QObject::connect(e, &QDateTimeEdit::dateTimeChanged, e,
                   [this](const QDateTime &d) { Date = TDateTime::FromQDateTime(d); });
  return sized(e);
}

QWidget *TzefDateContentProperties::CreateControl(QWidget *AParent, TzefMessageForm &AForm)
{
  auto *e = new QDateEdit(Date.ToQDate(), AParent);
  e->setDisplayFormat(QStringLiteral("yyyy.MM.dd."));
  e->setCalendarPopup(true);
  // Date is rebuilt from the day alone, so a time of day it held is gone after the first change.
  // The calendar kind does the same.
  QObject::connect(e, &QDateEdit::dateChanged, e, [this](const QDate &d) { Date = TDateTime::FromQDate(d); });
  sized(e);
  AForm.Widen(e->width() + 20);
  return e;
}

QWidget *TzefCalendarContentProperties::CreateControl(QWidget *AParent, TzefMessageForm &)
{
  auto *c = new QCalendarWidget(AParent);
  c->setSelectedDate(Date.ToQDate());
  QObject::connect(c, &QCalendarWidget::selectionChanged, c,
                   [this, c] { Date = TDateTime::FromQDate(c->selectedDate()); });
  return sized(c);
}

QWidget *TzefButtonContentProperties::CreateControl(QWidget *AParent, TzefMessageForm &)
{
  auto *b = new QPushButton(ButtonCaption, AParent);
  // Push buttons inside a QDialog are auto-default unless told otherwise, and pressing Enter in a
  // field could then click this one.
  b->setAutoDefault(false);
  QObject::connect(b, &QPushButton::clicked, b, [this] {
    if (TaskDialog() && TaskDialog()->OnButtonClick)
      TaskDialog()->OnButtonClick(ContentName());
  });
  return sized(b);
}

QWidget *TzefcxButtonContentProperties::CreateControl(QWidget *AParent, TzefMessageForm &)
{
  auto *b = new QPushButton(ButtonCaption, AParent);
  b->setAutoDefault(false);
  sized(b);
  // Keeps the preferred width unless the caption needs more: a caption of 100 pixels asks for at
  // least 110.
  b->resize(std::max(b->width(), b->fontMetrics().horizontalAdvance(ButtonCaption) + 10), b->height());
  QObject::connect(b, &QPushButton::clicked, b, [this] {
    if (TaskDialog() && TaskDialog()->OnButtonClick)
      TaskDialog()->OnButtonClick(ContentName());
  });
  return b;
}

QWidget *TzefcxCheckBoxContentProperties::CreateControl(QWidget *AParent, TzefMessageForm &)
{
  auto *c = new QCheckBox(Caption, AParent);
  c->setChecked(Checked);
  sized(c);
  c->resize(Width != 0 ? Width : c->fontMetrics().horizontalAdvance(Caption) + 30, c->height());
  QObject::connect(c, &QCheckBox::toggled, c, [this](bool on) { Checked = on; });
  return c;
}

QWidget *TzefcxListViewContentProperties::CreateControl(QWidget *AParent, TzefMessageForm &AForm)
{
  auto *v = new QTreeWidget(AParent);
  v->setRootIsDecorated(false);
  v->setColumnCount(int(ListColumns.size()));
  QStringList captions;
  for (const TzefListColumn &c : ListColumns)
    captions << c.Caption;
  v->setHeaderLabels(captions);
  for (int i = 0; i < ListColumns.size(); ++i)
    v->setColumnWidth(i, ListColumns.at(i).Width);
  v->resize(Width - 10, Height);
  // The handler fills the rows directly into the widget, once the columns and size are set.
  // Nothing is copied back into this object, so a selection has to be read from the widget.
  if (TaskDialog() && TaskDialog()->OnAddListViewItems)
    TaskDialog()->OnAddListViewItems(ContentName(), v);
  AForm.Widen(v->width() + 20); // a list wider than the texts is not cut off
  return v;
}

// ---- registry

namespace {

// The map key is the upper-cased name; ClassName keeps the spelling given at registration.
struct TContentData
{
  QString ClassName;
  TzefContentPropertiesClass CLassed;
};

// Null means that nothing is registered. The first registration creates the map and removing the
// last entry frees it, so callers must test the pointer before using it.
std::unique_ptr<std::map<QString, TContentData>> &registry()
{
  static std::unique_ptr<std::map<QString, TContentData>> r;
  return r;
}

// Ties the built-in kinds to the lifetime of one static object. Its constructor calls registry(),
// so that static is complete first and is destroyed later, which lets the destructor still use the
// map at program exit.
struct TRegisterKinds
{
  TRegisterKinds()
  {
    for (const auto &c : Kinds())
      RegisterContentPropertiesClass(c);
  }
  ~TRegisterKinds()
  {
    for (const auto &c : Kinds())
      UnregisterContentPropertiesClass(c.ClassName);
  }
  static std::vector<TzefContentPropertiesClass> Kinds()
  {
    using C = TzefContentPropertiesClass;
    // Of<T>() makes a temporary T with a null owner to read its name, so constructors of the kinds
    // must accept null. A new kind has to be added here, or registered separately, to be found by
    // name.
    return {C::Of<TzefTextContentProperties>(),          C::Of<TzefLinkContentProperties>(),
            C::Of<TzefInputContentProperties>(),         C::Of<TzefcxMaskEditContentProperties>(),
            C::Of<TzefInputPasswordContentProperties>(), C::Of<TzefInputMemoContentProperties>(),
            C::Of<TzefInputCurrencyContentProperties>(), C::Of<TzefComboContentProperties>(),
            C::Of<TzefRadioContentProperties>(),         C::Of<TzefDateTimeContentProperties>(),
            C::Of<TzefDateContentProperties>(),          C::Of<TzefCalendarContentProperties>(),
            C::Of<TzefButtonContentProperties>(),        C::Of<TzefcxButtonContentProperties>(),
            C::Of<TzefcxCheckBoxContentProperties>(),    C::Of<TzefcxListViewContentProperties>()};
  }
};

} // namespace

void RegisterContentPropertiesClass(const TzefContentPropertiesClass &AClass)
{
  if (!AClass.IsValid())
    return;
  auto &r = registry();
  if (!r)
    r = std::make_unique<std::map<QString, TContentData>>();
  const QString key = AClass.ClassName.toUpper();
  // The first registration of a name wins and a repeat is ignored. A class registered under a
  // built-in name before the first lookup therefore takes the place of the built-in one.
  if (r->count(key) == 0)
    r->emplace(key, TContentData{AClass.ClassName, AClass});
}

// Unknown names are ignored. Removing a built-in kind before the first lookup has no lasting
// effect, because that lookup registers it again.
void UnregisterContentPropertiesClass(const QString &AClassName)
{
  auto &r = registry();
  if (!r)
    return;
  r->erase(AClassName.toUpper());
  if (r->empty())
    r.reset();
}

TzefContentPropertiesClass FindContentPropertiesClass(const QString &AClassName)
{
  // Registration must not call this function, since that would re-enter the initialisation of this
  // static.
  static TRegisterKinds kinds; // the sixteen kinds, registered on first use
  const auto &r = registry();
  if (!r)
    return {};
  const auto it = r->find(AClassName.toUpper());
  // An unknown name gives an empty class reference, which callers detect with IsValid().
  return it == r->end() ? TzefContentPropertiesClass{} : it->second.CLassed;
}

} // namespace zef
