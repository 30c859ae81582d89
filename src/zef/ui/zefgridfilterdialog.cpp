#include "zefgridfilterdialog.h"

#include "zefdrawing.h"
#include "zefcontrolpacktexts.h"
#include "zefgrid.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zef {

namespace {
constexpr TzefGridFilterOperator kOperators[] = {
  TzefGridFilterOperator::foEqual,       TzefGridFilterOperator::foNotEqual,   TzefGridFilterOperator::foLess,
  TzefGridFilterOperator::foLessEqual,   TzefGridFilterOperator::foGreater,    TzefGridFilterOperator::foGreaterEqual,
  TzefGridFilterOperator::foBeginsWith,  TzefGridFilterOperator::foContains,   TzefGridFilterOperator::foEndsWith,
  TzefGridFilterOperator::foBetween,     TzefGridFilterOperator::foIsNull,     TzefGridFilterOperator::foIsNotNull,
};
}

TzefGridFilterDialog::TzefGridFilterDialog(TzefGrid *grid) : QDialog(grid), FGrid(grid)
{
  setWindowTitle(ZefuiText("filter", "Filter builder"));
  auto *lay = new QVBoxLayout(this);
  FHeading = new QLabel(ZefuiText("filter", "Show rows where:"), this);
  lay->addWidget(FHeading);
  FEmpty = new QLabel(ZefuiText("filter", "press the button to add a new condition"), this);
  lay->addWidget(FEmpty);
  FRowsLayout = new QVBoxLayout;
  lay->addLayout(FRowsLayout);
  auto *tools = new QHBoxLayout;
  auto *add = new QPushButton(ZefuiText("filter", "Add &Condition"), this);
  auto *clear = new QPushButton(ZefuiText("filter", "Clear &All"), this);
  tools->addWidget(add);
  tools->addWidget(clear);
  tools->addStretch();
  lay->addLayout(tools);
  auto *box = new QDialogButtonBox(this);
  box->addButton(ZefuiText("filter", "OK"), QDialogButtonBox::AcceptRole);
  box->addButton(ZefuiText("filter", "Cancel"), QDialogButtonBox::RejectRole);
  lay->addWidget(box);
  connect(add, &QPushButton::clicked, this, [this] { AddCondition(); });
  connect(clear, &QPushButton::clicked, this, &TzefGridFilterDialog::ClearAll);
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  UpdateEmpty();
  FDesignFont = font();
}

TzefGridFilterDialog::~TzefGridFilterDialog() = default;

namespace {
void SetTextRoleColor(QWidget *AWidget, const QColor &AColor)
{
  QPalette p = AWidget->palette();
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(role, AColor);
  AWidget->setPalette(p);
}
} // namespace

void TzefGridFilterDialog::SetTextColor(int AIndex, const QColor &AColor)
{
  if (AIndex < 0 || AIndex >= TextColorCount)
    return;
  FTextColors[AIndex] = AColor;
  if (AIndex == 0 && AColor.isValid())
    SetTextRoleColor(FHeading, AColor);
  for (ConditionRow &r : FRows)
    ApplyTextColors(r);
}

QColor TzefGridFilterDialog::TextColor(int AIndex) const
{
  return AIndex >= 0 && AIndex < TextColorCount ? FTextColors[AIndex] : QColor();
}

void TzefGridFilterDialog::ApplyTextColors(ConditionRow &ARow)
{
  if (FTextColors[1].isValid())
    SetTextRoleColor(ARow.Column, FTextColors[1]);
  if (FTextColors[2].isValid())
    SetTextRoleColor(ARow.Operator, FTextColors[2]);
  if (FTextColors[3].isValid()) {
    SetTextRoleColor(ARow.Value, FTextColors[3]);
    SetTextRoleColor(ARow.Value2, FTextColors[3]);
  }
}

void TzefGridFilterDialog::ScaleForPPI(int APPI)
{
  setFont(FontForPPI(FDesignFont, APPI));
}

TzefGridFilterDialog::ConditionRow &TzefGridFilterDialog::AddCondition()
{
  ConditionRow r{};
  r.Row = new QWidget(this);
  auto *h = new QHBoxLayout(r.Row);
  h->setContentsMargins(0, 0, 0, 0);
  r.Column = new QComboBox(r.Row);
  for (int c = 0; c < FGrid->ColumnCount(); ++c)
    r.Column->addItem(FGrid->Model()->ColumnCaption(c), FGrid->Column(c).FieldName);
  r.Operator = new QComboBox(r.Row);
  for (TzefGridFilterOperator op : kOperators)
    r.Operator->addItem(FilterOperatorText(op), int(op));
  r.Value = new QLineEdit(r.Row);
  r.Value2 = new QLineEdit(r.Row);
  r.Value2->setVisible(false);
  auto *remove = new QPushButton(ZefuiText("filter", "&Remove Row"), r.Row);
  h->addWidget(r.Column);
  h->addWidget(r.Operator);
  h->addWidget(r.Value);
  h->addWidget(r.Value2);
  h->addWidget(remove);
  QWidget *rowWidget = r.Row;
  QLineEdit *v2 = r.Value2;
  QComboBox *op = r.Operator;
  connect(r.Operator, &QComboBox::currentIndexChanged, r.Row, [v2, op] {
    v2->setVisible(TzefGridFilterOperator(op->currentData().toInt()) == TzefGridFilterOperator::foBetween);
  });
  connect(remove, &QPushButton::clicked, this, [this, rowWidget] {
    for (size_t i = 0; i < FRows.size(); ++i)
      if (FRows[i].Row == rowWidget) {
        RemoveCondition(int(i));
        return;
      }
  });
  FRowsLayout->addWidget(r.Row);
  ApplyTextColors(r);
  FRows.push_back(r);
  UpdateEmpty();
  return FRows.back();
}

void TzefGridFilterDialog::RemoveCondition(int index)
{
  if (index < 0 || index >= int(FRows.size()))
    return;
  FRows[size_t(index)].Row->deleteLater();
  FRows[size_t(index)].Row->hide();
  FRows.erase(FRows.begin() + index);
  UpdateEmpty();
}

void TzefGridFilterDialog::ClearAll()
{
  while (!FRows.empty())
    RemoveCondition(0);
}

void TzefGridFilterDialog::UpdateEmpty() { FEmpty->setVisible(FRows.empty()); }

void TzefGridFilterDialog::SetFilter(const TzefGridFilter &filter)
{
  ClearAll();
  for (const TzefGridFilterCondition &c : filter.Conditions) {
    ConditionRow &r = AddCondition();
    const int col = FGrid->Model()->ColumnOfField(c.FieldName);
    r.Column->setCurrentIndex(col);
    r.Operator->setCurrentIndex(r.Operator->findData(int(c.Operator)));
    if (col >= 0) {
      r.Value->setText(c.Value.IsNull() ? QString() : FGrid->Model()->FormatCell(col, c.Value));
      r.Value2->setText(c.Value2.IsNull() ? QString() : FGrid->Model()->FormatCell(col, c.Value2));
    }
  }
}

TzefGridFilter TzefGridFilterDialog::GetFilter() const
{
  TzefGridFilter f;
  TzefDataSet *ds = FGrid->DataSet();
  if (!ds)
    return f;
  for (const ConditionRow &r : FRows) {
    const TzefField *field = ds->FindField(r.Column->currentData().toString());
    if (!field)
      continue;
    const auto op = TzefGridFilterOperator(r.Operator->currentData().toInt());
    TzefGridFilterCondition c;
    c.FieldName = field->FieldName();
    c.Operator = op;
    if (op != TzefGridFilterOperator::foIsNull && op != TzefGridFilterOperator::foIsNotNull) {
      // The value is read by the same rules as the filter row (typed, never SQL).
      TzefGridFilterCondition parsed;
      if (!ParseFilterRowText(u'=' + r.Value->text(), *field, parsed))
        continue;
      c.Value = parsed.Value;
      if (op == TzefGridFilterOperator::foBetween) {
        if (!ParseFilterRowText(u'=' + r.Value2->text(), *field, parsed))
          continue;
        c.Value2 = parsed.Value;
      }
    }
    f.Conditions.push_back(c);
  }
  return f;
}

} // namespace zef
