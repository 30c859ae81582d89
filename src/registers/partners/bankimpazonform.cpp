#include "bankimpazonform.h"

#include "registers/pasteeditfilter.h"

#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

std::unique_ptr<QDialog> BankImpAzonForm::Create(zef::TzefDataSource *ADataSource, int AWidth, TMode AMode)
{
  auto d = std::make_unique<QDialog>();
  d->setObjectName(QStringLiteral("BankImpAzonForm"));
  auto *v = new QVBoxLayout(d.get());
  zef::TzefDataSet *ds = ADataSource ? ADataSource->DataSet() : nullptr;
  auto add = [&](const char *AField, bool AReadOnly) {
    const QString name = QString::fromLatin1(AField);
    zef::TzefField *f = ds ? ds->FindField(name) : nullptr;
    auto *l = new QLabel(f ? f->DisplayLabel() : name, d.get());
    auto *ed = new zef::TzefDBEdit(d.get());
    ed->setObjectName(QStringLiteral("ed_") + name);
    ed->Bind(ADataSource, name);
    ed->setReadOnly(AReadOnly);
    // Upper case, as the statement's texts are compared in upper case.
    TPasteEditFilter::UpperCaseAsTyped(ed);
    l->setBuddy(ed);
    v->addWidget(l);
    v->addWidget(ed);
    return ed;
  };
  switch (AMode) {
  case TMode::Both:
    d->setWindowTitle(QStringLiteral("Adatszerkesztés"));
    add("BANKIMPAZON", false)->setFocus();
    add("KOZLEMENY", false);
    break;
  case TMode::ReadOnlyName:
    d->setWindowTitle(QStringLiteral("Azonosító és közlemény (töredék) rögzítése"));
    add("BANKIMPAZON", true);
    add("KOZLEMENY", false)->setFocus();
    break;
  case TMode::OnlyAnnouncement:
    d->setWindowTitle(QStringLiteral("Közlemény (töredék) rögzítése"));
    add("KOZLEMENY", false)->setFocus();
    break;
  }
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, d.get());
  buttons->setObjectName(QStringLiteral("pnl_BUTTONS"));
  v->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, d.get(), &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, d.get(), &QDialog::reject);
  d->resize(AWidth, d->sizeHint().height());
  return d;
}
