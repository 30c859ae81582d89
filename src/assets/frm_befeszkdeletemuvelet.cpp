/*
 * Shows an asset's last value-changing operation and undoes it on confirmation. Init must run
 * before the dialog is shown: it creates the logic object, opens the operation and fills the
 * labels and the two law boxes. Ok passes the state of those boxes to the logic and closes the
 * dialog only when the undo succeeded.
 */
#include "frm_befeszkdeletemuvelet.h"

#include "zef/common/dialogs.h"
#include "zef/common/zefexception.h"
#include "zef/ui/zefuimodules.h"
#include "zef/common/exceptiontext.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Tfrm_BefeszkDeleteMuvelet::Tfrm_BefeszkDeleteMuvelet(QWidget *AOwner) : Tfrm_EBASEDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_BefeszkDeleteMuvelet"));
  setWindowTitle(QStringLiteral("Utolsó értékváltozási művelet visszavonása"));
  ShowError = [](const QString &AText) { zef::ShowMessageOK(AText, zef::TzefDialogKind::dkError); };
  auto *root = new QVBoxLayout(this);
  auto *form = new QFormLayout;
  root->addLayout(form);
  auto *laws = new QHBoxLayout;
  cbx_Tarsasagi = new QCheckBox(QStringLiteral("Társasági adó (TAO)"), this);
  cbx_Tarsasagi->setObjectName(QStringLiteral("cbx_Tarsasagi"));
  cbx_Szamviteli = new QCheckBox(QStringLiteral("Számviteli (SZT)"), this);
  cbx_Szamviteli->setObjectName(QStringLiteral("cbx_Szamviteli"));
  // Read-only: the boxes show which laws the operation has.
  for (QCheckBox *b : {cbx_Tarsasagi, cbx_Szamviteli}) {
    // The boxes keep their normal look but take neither clicks nor keyboard focus, so Ok reads
    // exactly what Init has set.
    b->setAttribute(Qt::WA_TransparentForMouseEvents);
    b->setFocusPolicy(Qt::NoFocus);
    laws->addWidget(b);
  }
  form->addRow(QStringLiteral("Típus:"), laws);
  lb_Muvelet_DB = new QLabel(this);
  lb_Muvelet_DB->setObjectName(QStringLiteral("lb_Muvelet_DB"));
  form->addRow(QStringLiteral("Művelet:"), lb_Muvelet_DB);
  lb_Datum_DB = new QLabel(this);
  lb_Datum_DB->setObjectName(QStringLiteral("lb_Datum_DB"));
  form->addRow(QStringLiteral("Rögzítve:"), lb_Datum_DB);
  lb_Megjegyzes_DB = new QLabel(this);
  lb_Megjegyzes_DB->setObjectName(QStringLiteral("lb_Megjegyzes_DB"));
  lb_Megjegyzes_DB->setWordWrap(true);
  form->addRow(QStringLiteral("Megjegyzés:"), lb_Megjegyzes_DB);
  btn_OK = new QPushButton(QStringLiteral("Rendben"), this);
  btn_OK->setObjectName(QStringLiteral("btn_OK"));
  btn_CANCEL = new QPushButton(QStringLiteral("Mégsem"), this);
  btn_CANCEL->setObjectName(QStringLiteral("btn_CANCEL"));
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btn_OK);
  buttons->addWidget(btn_CANCEL);
  root->addLayout(buttons);
  connect(btn_OK, &QPushButton::clicked, this, [this] { Ok(); });
  connect(btn_CANCEL, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfrm_BefeszkDeleteMuvelet::RegisterModule()
{
  zef::zefuiModules().RegisterModule<Tfrm_BefeszkDeleteMuvelet>(QString(), -7000, QString(), true);
}

// ADMBefeszkEszkoz is dereferenced at once, so it must not be null. The pointer is only borrowed
// here and is not deleted by the dialog. An exception from the logic's Open leaves this method,
// and the caller has to catch it.
void Tfrm_BefeszkDeleteMuvelet::Init(Tdm_BefeszkEszkoz *ADMBefeszkEszkoz)
{
  FDMBefeszkoz = ADMBefeszkEszkoz;
  FLogic = std::make_unique<TBefeszkDeleteMuveletLogic>(*FDMBefeszkoz);
  const TBefeszkMuveletInfo info = FLogic->Open();
  lb_Muvelet_DB->setText(info.TranzakcioMegnev);
  // An invalid date gives an empty label.
  lb_Datum_DB->setText(info.Letrehozva.isValid() ? info.Letrehozva.toString(QStringLiteral("yyyy.MM.dd. HH:mm:ss"))
                                                 : QString());
  lb_Megjegyzes_DB->setText(info.Megjegyzes);
  // A law's box is ticked when the operation has a part under that law; an operation recorded
  // under both laws ticks both, and both are then passed to Execute.
  cbx_Tarsasagi->setChecked(info.MuveletTAO.has_value());
  cbx_Szamviteli->setChecked(info.MuveletSZT.has_value());
}

// Needs the FLogic that Init creates. accept() comes after Execute, so when Execute throws, the
// message is shown and the dialog stays open with its result not set to accepted.
void Tfrm_BefeszkDeleteMuvelet::Ok()
{
  try {
    FLogic->Execute(cbx_Tarsasagi->isChecked(), cbx_Szamviteli->isChecked());
    accept();
  } catch (const zef::Exception &e) {
    ShowError(zef::UserTextOf(e));
  }
}
