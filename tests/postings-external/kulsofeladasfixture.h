#pragma once
// The ledger test database for the postings of outside files: a temporary folder for the
// files, rates in the register, and the lines of the posted entries as short texts
// ("debit/credit amount" per line, in the order they were written).
#include "posting/postingtestdb.h"

#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"

#include <QFile>
#include <QTemporaryDir>

namespace kulsotest {

class KulsoDbTest : public postingtest::PostingDbTest
{
protected:
  QTemporaryDir Dir;

  void SetUp() override
  {
    PostingDbTest::SetUp();
    ASSERT_TRUE(Dir.isValid());
  }

  QString WriteFile(const QString &AName, const QByteArray &AContent)
  {
    const QString path = Dir.filePath(AName);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(AContent);
    return path;
  }

  void AddRate(int APenznem, const char *ADatum, const char *ARate)
  {
    Controller->ExecSQL(QStringLiteral("insert into ARFOLYAMOK (CEG_ID, PENZNEM_ID, DATUM, DEVKER_ID, ARFOLYAM) values "
                                       "(%1, %2, '%3', 0, %4)")
                            .arg(FirmID)
                            .arg(APenznem)
                            .arg(QString::fromLatin1(ADatum), QString::fromLatin1(ARate)));
  }

  // "T/K amount" of every line of the entries of the document number, in key order; an
  // empty side is "-".
  QStringList Lines(const QString &ABizonylatszam, const char *AColumn = "OSSZEG_KONYVEL")
  {
    zef::TzefDataSetPtr ds = Controller->ExecSQLResult(
        QStringLiteral("select T.T_FKVSZ, T.K_FKVSZ, T.%1 as OSSZEG from KONYVELESTETELEK T join KTETELGAZDESEMCSOPORTOK G "
                       "on G.KTETELGAZDESEMCSOPORT_ID = T.KTETELGAZDESEMCSOPORT_ID join KONYVELESTETELCSOPORTOK C on "
                       "C.KONYVELESTETELCSOPORT_ID = G.KONYVELESTETELCSOPORT_ID join KONYVELESEK K on K.KONYVELES_ID = "
                       "C.KONYVELES_ID where K.BIZONYLATSZAM = :B order by T.KONYVELESTETEL_ID")
            .arg(QString::fromLatin1(AColumn)),
        {QStringLiteral("B")}, {zef::Variant(ABizonylatszam)});
    QStringList l;
    for (ds->First(); !ds->Eof(); ds->Next()) {
      auto side = [&](const char *AName) {
        const zef::TzefField &f = ds->FieldByName(QString::fromLatin1(AName));
        return f.IsNull() ? QStringLiteral("-") : f.AsString();
      };
      l << side("T_FKVSZ") + u'/' + side("K_FKVSZ") + u' ' +
               ds->FieldByName(QStringLiteral("OSSZEG")).Value().AsCurrency().ToString(2);
    }
    return l;
  }

  int Entries(const QString &ABizonylatszam)
  {
    return Int(QStringLiteral("select count(*) from KONYVELESEK where BIZONYLATSZAM = '%1'").arg(ABizonylatszam));
  }

  // Every key an item group or line refers to has its master row.
  void ExpectNoDanglingKeys()
  {
    EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESTETELCSOPORTOK C where C.FIZETESIMOD_ID is not null and "
                                 "not exists (select 1 from FIZETESIMODOK F where F.FIZETESIMOD_ID = C.FIZETESIMOD_ID)")),
              0);
    EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESTETELCSOPORTOK C where C.PARTNER_ID is not null and not "
                                 "exists (select 1 from PARTNEREK P where P.PARTNER_ID = C.PARTNER_ID)")),
              0);
    EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESTETELEK T where coalesce(T.GYKOD_KOLTSEGHELY_ID, "
                                 "T.GYKOD_MUNKASZAM_ID, T.GYKOD_KOLTSEGVISELO_ID) is not null and not exists (select 1 from "
                                 "GYUJTOKODOK G where G.GYUJTOKOD_ID in (T.GYKOD_KOLTSEGHELY_ID, T.GYKOD_MUNKASZAM_ID, "
                                 "T.GYKOD_KOLTSEGVISELO_ID))")),
              0);
    EXPECT_EQ(UnbalancedEntries(), 0);
  }
};

} // namespace kulsotest
