#!/usr/bin/env python3
"""Writes a few valid inputs per fuzz target into CORPUS/<target>/ (once), so the fuzzer
starts from files of the right shape instead of finding every signature by chance."""
import gzip
import io
import os
import struct
import sys
import zipfile
import zlib


def multiscript(scripts):
    count = len(scripts)
    out = b"MultiScript" + struct.pack("<i", count)
    pos = 15 + 32 * count
    packed = [zlib.compress(s) for _, s in scripts]
    for (version, _), p in zip(scripts, packed):
        v = version.encode()
        out += bytes([len(v)]) + v.ljust(15, b"\0") + struct.pack("<qq", pos, len(p))
        pos += len(p)
    return out + b"".join(packed)


def archive(entries, method):
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", method) as z:
        for name, data in entries:
            z.writestr(name, data)
    return buf.getvalue()


SEEDS = {
    "fuzz_expression": [b"2+3*4", b"(2+3)*4^2", b"alfa*2-row", b"8/2/2", b"-3*2", b"1.5*(2+1e5)"],
    "fuzz_tokenizer": [b"select 'a''b', 1.5e3 from x -- c\n/* b */ where y = :p;", b'"q" 12 +-*/^ ** ( ) ,'],
    "fuzz_csv": [b"\x00a;b;c\r\n1;2,5;\"x;y\"\r\n", b"\x06\"n\",\"v\"\n\"alfa\",\"1 234,5\"\n"],
    "fuzz_gzip": [gzip.compress(b"<Invoice>1</Invoice>" * 20)],
    "fuzz_zip": [archive([("a.txt", b"alfa"), ("dir/b.xml", b"<b/>" * 50)], zipfile.ZIP_DEFLATED),
                 archive([("c.txt", b"stored")], zipfile.ZIP_STORED)],
    "fuzz_settings_xml": [],
    "fuzz_sql": [b"select a.ID, a.NEV as Name from PARTNER a where a.ID = :ID order by 2",
                 b"select * from (select x from t group by x having count(*) > 1) q"],
    "fuzz_script_parser": [b"SET TERM ^ ;\ncreate procedure P as begin end^\nSET TERM ; ^\n"
                           b"create table T (ID integer);\ncommit work;\n/* c */ -- d\n"],
    "fuzz_multiscript": [multiscript([("1.0.0.0", b"create table A (X integer);"),
                                      ("1.0.0.1", b"alter table A add Y integer;")])],
    "fuzz_version_cmdline": [b"1.2.3.4\n1.2.10", b"/profile=demo\n-user\nx=1"],
    "fuzz_storage": [b"\x00[Parameters]\nWidth=640\n[Forms/Form<@name='frmExample'>]\nTop=5\n",
                     b"\x01<?xml version=\"1.0\"?><Parameters><parameter name=\"Width\">640</parameter></Parameters>",
                     b"\x02{\"Width\":640,\"Forms\":{\"frmExample\":{\"Top\":5}}}",
                     b"\x04ZEFZ" + zlib.compress(b"{\"Width\":640}")],
}


def mnb_rates():
    return (b'<MNBExchangeRates><Day date="2024-01-02"><Rate unit="1" curr="EUR">382,45</Rate>'
            b'<Rate unit="100" curr="JPY">2,5432</Rate></Day><Day date="2024-01-03">'
            b'<Rate unit="1" curr="USD">350,1</Rate></Day></MNBExchangeRates>')


def xlsx():
    sheet = (b'<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/'
             b'spreadsheetml/2006/main"><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1"><v>12.5</v>'
             b'</c></row></sheetData></worksheet>')
    strings = (b'<?xml version="1.0" encoding="UTF-8"?><sst xmlns="http://schemas.openxmlformats.org/'
               b'spreadsheetml/2006/main" count="1" uniqueCount="1"><si><t>Partner</t></si></sst>')
    workbook = (b'<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/'
                b'spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/'
                b'relationships"><sheets><sheet name="Munka1" sheetId="1" r:id="rId1"/></sheets></workbook>')
    rels = (b'<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/'
            b'package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/'
            b'officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>')
    return archive([("xl/workbook.xml", workbook), ("xl/_rels/workbook.xml.rels", rels),
                    ("xl/sharedStrings.xml", strings), ("xl/worksheets/sheet1.xml", sheet)], zipfile.ZIP_DEFLATED)


def der(tag, content):
    n = len(content)
    if n < 128:
        length = bytes([n])
    elif n < 256:
        length = b"\x81" + bytes([n])
    else:
        length = b"\x82" + bytes([n >> 8, n & 0xff])
    return bytes([tag]) + length + content


def p7b(payload):
    # SEQUENCE { OID, [0] { SEQUENCE { INTEGER, SET, SEQUENCE { OID, [0] { OCTET STRING } } } } }
    content = der(0x30, der(0x06, b"\x2a\x86\x48\x86\xf7\x0d\x01\x07\x01") + der(0xa0, der(0x04, payload)))
    signed = der(0x30, der(0x02, b"\x01") + der(0x31, b"") + content)
    return der(0x30, der(0x06, b"\x2a\x86\x48\x86\xf7\x0d\x01\x07\x02") + der(0xa0, signed))


def journal():
    # a day opened, one receipt, closed; every element at least as long as the reader's jumps
    def el(name, value):
        return b"<" + name + b">" + value + b"</" + name + b">"

    def block(name, content, lead, minimum):
        opening, closing = b"<" + name + b">", b"</" + name + b">"
        inner = b" " * max(0, lead - len(opening)) + content
        inner += b" " * max(0, minimum - len(opening) - len(inner) - len(closing))
        return opening + inner + closing

    head = b'<?xml version="1.0" encoding="UTF-8"?><NAPLO semaver="v0007">'
    head += b" " * (180 - len(head))
    tsz = b"12345678"
    con = block(b"CON", el(b"DNO", b"7") + b" " * 30 + el(b"TSZ", tsz) + el(b"CNC", b"0") + b" " * 90, 60, 250)
    itl = el(b"SU", b"127") + el(b"VC", b"C") + el(b"SU", b"50") + el(b"VC", b"E05")
    nyn = block(b"NYN", el(b"NSZ", b"N1") + el(b"TSZ", tsz) + el(b"ITL", itl) +
                el(b"DRC", el(b"FE1", b"177") + el(b"FE2", b"0")) + el(b"SUM", b"177") + el(b"RND", b"0") +
                el(b"CNC", b"0") + b" " * 90, 5, 390)
    nfn_content = el(b"DTS", b"2026-12-01T20:00:00") + b" " * 25 + el(b"ZSZ", b"7") + el(b"TSZ", tsz) + el(b"NSF", b"1")
    nfn_content += b" " * 250
    nfn = block(b"NFN", nfn_content + el(b"CNC", b"0") + b" " * 90, 29, 440)
    return head + con + nyn + nfn + b"</NAPLO>\n"


def main():
    corpus = sys.argv[1]
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    reports = os.path.join(root, "reports")
    for name in sorted(os.listdir(reports)):
        with open(os.path.join(reports, name), "rb") as f:
            text = f.read()
        if name.endswith(".xml"):
            SEEDS.setdefault("fuzz_report_template", []).append(text)
        elif name == "reports.cfg":
            SEEDS.setdefault("fuzz_report_catalogue", []).append(text)
    SEEDS["fuzz_mnb_rates"] = [mnb_rates()]
    SEEDS["fuzz_opg_journal"] = [b"\x5f" + journal(), b"\x01" + journal()]
    SEEDS["fuzz_opg_container"] = [p7b(journal())]
    SEEDS["fuzz_opg_zip"] = [archive([("0001.p7b", p7b(journal()))], zipfile.ZIP_DEFLATED)]
    SEEDS["fuzz_sheet"] = [b"\x01" + xlsx(), b"\x00" + b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1" + b"\0" * 504]
    SEEDS["fuzz_html"] = [b"\x01<html><head><title>T</title><meta name=\"keywords\" content=\"a\"></head><body>"
                          b"<a href=\"x.html\">x</a><form action=\"/k\"><input name=\"q\"></form>"
                          b"<table><tr><td>1</td></tr></table></body></html>"]
    api = 'xmlns="http://schemas.nav.gov.hu/OSA/3.0/api" xmlns:common="http://schemas.nav.gov.hu/NTCA/1.0/common"'
    header = ("<common:header><common:requestId>RID1</common:requestId><common:timestamp>2026-01-02T10:00:00.000Z"
              "</common:timestamp><common:requestVersion>3.0</common:requestVersion><common:headerVersion>1.0"
              "</common:headerVersion></common:header><common:result><common:funcCode>OK</common:funcCode>"
              "</common:result>")
    SEEDS["fuzz_noi_answers"] = [s.encode() for s in (
        f'<?xml version="1.0" encoding="UTF-8"?><ManageInvoiceResponse {api}>{header}'
        "<transactionId>4M8J1K2L3N4P5Q6R</transactionId></ManageInvoiceResponse>",
        f'<?xml version="1.0" encoding="UTF-8"?><QueryTransactionStatusResponse {api}>{header}<processingResults>'
        "<processingResult><index>1</index><invoiceStatus>DONE</invoiceStatus><technicalValidationMessages>"
        "<validationResultCode>WARN</validationResultCode><validationErrorCode>X</validationErrorCode>"
        "<message>m</message></technicalValidationMessages></processingResult></processingResults>"
        "</QueryTransactionStatusResponse>",
        f'<?xml version="1.0" encoding="UTF-8"?><QueryInvoiceDigestResponse {api}>{header}<invoiceDigestResult>'
        "<currentPage>1</currentPage><availablePage>2</availablePage><invoiceDigest><invoiceNumber>SZ-1"
        "</invoiceNumber><invoiceOperation>CREATE</invoiceOperation><invoiceCategory>NORMAL</invoiceCategory>"
        "<invoiceIssueDate>2026-01-02</invoiceIssueDate><supplierTaxNumber>12345678</supplierTaxNumber>"
        "<supplierName>Szállító Kft.</supplierName><invoiceNetAmount>1000</invoiceNetAmount>"
        "</invoiceDigest></invoiceDigestResult></QueryInvoiceDigestResponse>",
        f'<?xml version="1.0" encoding="UTF-8"?><QueryTaxpayerResponse {api}>{header}<taxpayerValidity>true'
        "</taxpayerValidity><taxpayerData><taxpayerName>Vevő Kft.</taxpayerName></taxpayerData>"
        "</QueryTaxpayerResponse>",
        f'<?xml version="1.0" encoding="UTF-8"?><GeneralErrorResponse {api}>{header}</GeneralErrorResponse>',
    )]
    shared = os.environ.get("ORVENA_SHARED_DIR") or os.path.join(root, "..", "shared")
    invoices = os.path.join(shared, "testdata", "nav-online-invoice")
    SEEDS["fuzz_xsd_validation"] = []
    for folder, _, files in os.walk(invoices):
        for name in sorted(files)[:5]:
            if name.endswith(".xml"):
                with open(os.path.join(folder, name), "rb") as f:
                    SEEDS["fuzz_xsd_validation"].append(f.read())
    # the serializer's golden files are settings documents of the real shape
    testdata = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "zef", "common", "testdata")
    for name in sorted(os.listdir(testdata)):
        with open(os.path.join(testdata, name), "rb") as f:
            text = f.read()
        # as it is, and (first byte odd) wrapped in the compressed container by the target
        SEEDS["fuzz_settings_xml"] += [b"\x00" + text, b"\x01" + text]
    # the bank statement fixtures, the delimited ones behind the byte that picks their kind
    bank = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bank", "fixtures")
    csv_kinds = ["budapest", "mkb", "otp", "sberbank", "erste", "simplepay", "takarek", "oberbank",
                 "takarekweb", "ofsz", "wise", "mbh", "otpmod", "erstegeorge"]
    for name in sorted(os.listdir(bank)):
        with open(os.path.join(bank, name), "rb") as f:
            data = f.read()
        stem, ext = os.path.splitext(name)
        if ext == ".csv" and stem.split("_")[0] in csv_kinds:
            SEEDS.setdefault("fuzz_bank_csv", []).append(bytes([csv_kinds.index(stem.split("_")[0])]) + data)
        elif ext == ".stm":
            SEEDS.setdefault("fuzz_bank_fixedwidth", []).append(data)
        elif ext == ".xml":
            SEEDS.setdefault("fuzz_bank_camt053", []).append(data)
    for target, seeds in SEEDS.items():
        folder = os.path.join(corpus, target)
        os.makedirs(folder, exist_ok=True)
        for i, seed in enumerate(seeds):
            path = os.path.join(folder, "seed-%d" % i)
            if not os.path.exists(path):
                with open(path, "wb") as f:
                    f.write(seed)


if __name__ == "__main__":
    main()
