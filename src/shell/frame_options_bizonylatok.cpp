/*
 * Builds an options page for document pricing, the exchange-rate date, stock checks and copy
 * rules. The constructor creates each control and then registers a binding whose accessor returns
 * a reference into the configuration held by Work(). LoadParameters and SaveParameters just run
 * those bindings in one direction or the other, so a new setting needs only its control and its
 * binding in the constructor.
 */
#include "frame_options_bizonylatok.h"

#include "optionsworkcopies.h"

#include "common/appconfig.h"
#include "common/common_consts.h"
#include "common/firmconfig.h"

#include <QFormLayout>
#include <QLabel>

using namespace common_consts;

Tframe_OPTIONS_BIZONYLATOK::Tframe_OPTIONS_BIZONYLATOK(QWidget *AParent) : Tframe_OPTIONSBASE(AParent)
{
  // The accessors look the configuration up at each call instead of keeping a reference, so a
  // binding reaches whatever Work() returns at that moment. They are captured by value below
  // because the bindings run after this constructor has returned.
  auto firm = []() -> TFirmConfig & { return Work().WorkFirmConfig(); };
  // FinancialDocConfig is dereferenced at each call, so it must be set before the bindings run.
  auto doc = [firm]() -> TFinancialDocConfig & { return *firm().FinancialDocConfig; };
  QFormLayout *form = AddForm();
  cb_GETAR = AddCombo(form, "cb_GETAR", QStringLiteral("Árképzés:"), PriceTexts());
  BindCombo(cb_GETAR, [firm]() -> TPrice & { return firm().PriceType; });
  lb_GETARINFO = new QLabel(QStringLiteral("Információ"), this);
  lb_GETARINFO->setObjectName(QStringLiteral("lb_GETARINFO"));
  lb_GETARINFO->setWordWrap(true);
  form->addRow(QString(), lb_GETARINFO);
  auto *info2 =
    new QLabel(QStringLiteral("A bizonylatokon lehetőség van az árképzéstől eltérő ár kiválasztására!"), this);
  info2->setObjectName(QStringLiteral("lb_INFO2"));
  info2->setWordWrap(true);
  form->addRow(QString(), info2);
  cb_CHANGERATEDATE = AddCombo(form, "cb_CHANGERATEDATE", QStringLiteral("Árfolyam napja:"), ChangeRateDateTexts());
  BindCombo(cb_CHANGERATEDATE, [firm]() -> TChangeRatedate & { return firm().ChangeRateDate; });
  // Both combo boxes run this, but the text depends on cb_GETAR alone. The index is checked at
  // both ends: -1, when nothing is selected, and an index past the descriptions give the neutral
  // text. With three descriptions, 0 to 2 show their own and 3 does not.
  auto explain = [this] {
    const int i = cb_GETAR->currentIndex();
    lb_GETARINFO->setText(i >= 0 && i < PriceDescriptions().size() ? PriceDescriptions()[i]
                                                                   : QStringLiteral("Információ"));
  };
  // Connected before values are loaded, so an index change made by loading refreshes the text just
  // as a user's choice does.
  connect(cb_GETAR, &QComboBox::currentIndexChanged, this, explain);
  connect(cb_CHANGERATEDATE, &QComboBox::currentIndexChanged, this, explain);

  cb_AUTOSLECTPRODUCT = AddCheck(
    "cb_AUTOSLECTPRODUCT", QStringLiteral("Bizonylathoz új termék hozzáadása esetén automatikus termék választás"));
  BindCheck(cb_AUTOSLECTPRODUCT, []() -> bool & { return Work().WorkAppConfig().AutoSelectProduct; });
  chk_CHECKMINKESZLET = AddCheck("chk_CHECKMINKESZLET", QStringLiteral("Minimum készlet ellenőrzése"));
  BindCheck(chk_CHECKMINKESZLET, [doc]() -> bool & { return doc().CheckMinKeszlet; });
  chk_CHECKMAXKESZLET = AddCheck("chk_CHECKMAXKESZLET", QStringLiteral("Maximum készlet ellenőrzése"));
  BindCheck(chk_CHECKMAXKESZLET, [doc]() -> bool & { return doc().CheckMaxKeszlet; });
  chk_CHECKNULLKESZLET = AddCheck("chk_CHECKNULLKESZLET", QStringLiteral("0 készlet ellenőrzése"));
  BindCheck(chk_CHECKNULLKESZLET, [doc]() -> bool & { return doc().CheckNullKeszlet; });
  QFormLayout *convert = AddForm();
  cb_CONVERTDATE = AddCombo(convert, "cb_CONVERTDATE", QStringLiteral("Dátum konvertálás bizonylat másolásakor:"),
                            {QStringLiteral("Nem"), QStringLiteral("Igen"), QStringLiteral("Mindig legyen kérdés")});
  BindCombo(cb_CONVERTDATE, [doc]() -> TBizConvert & { return doc().ConvertCopyDate; });
  chk_BAKSZAMLAFROMDEVIZA =
    AddCheck("chk_BAKSZAMLAFROMDEVIZA", QStringLiteral("Bankszámlaszám igazodjon a bizonylat pénzneméhez."));
  BindCheck(chk_BAKSZAMLAFROMDEVIZA, [firm]() -> bool & { return firm().DetectBankSarvoFromCurrency; });
  chk_FIZHATTELJIDOHATAROZOTT = AddCheck(
    "chk_FIZHATTELJIDOHATAROZOTT",
    QStringLiteral("Határozott elszámolás esetén a teljesítés ideje egyezzen meg a fizetési határidővel."));
  BindCheck(chk_FIZHATTELJIDOHATAROZOTT, [doc]() -> bool & { return doc().FizhatTeljidoHatarozott; });
  Finish();
}

void Tframe_OPTIONS_BIZONYLATOK::LoadParameters()
{
  LoadBindings();
}

void Tframe_OPTIONS_BIZONYLATOK::SaveParameters()
{
  SaveBindings();
}
