/* The common invoice e-mail template (kind 1). The marks {{FIELD}} are filled from the
   invoice when the e-mail is made. An administrator's later change of the text is kept:
   the row is only inserted when it is missing. */
insert into TEMPLATES (TEMPLATE_ID, CEG_ID, TEMPLATE_NAME, TEMPLATE_TYPE, TEMPLATE_SUBTYPE, TEMPLATE_DATA)
select 1, null, 'Számla e-mail sablon', 1, null,
  '<p>Tisztelt {{PARTNERNEV}}!</p>' ||
  '<p>Mellékelten küldjük a(z) {{SZAMLASZAM}} számú, {{SZ_KELTE}} keltű számlánkat.</p>' ||
  '<p>Fizetendő összeg: <b>{{FIZETENDO_OSSZEG}}</b><br>Fizetési határidő: {{SZ_FIZHAT}}<br>' ||
  'Bankszámlaszámunk: {{CEGBANKSZAMLA}}</p>' ||
  '<p>Üdvözlettel:<br>{{UGYINTEZO}}</p>'
from RDB$DATABASE
where not exists (select 1 from TEMPLATES where CEG_ID is null and TEMPLATE_TYPE = 1);
