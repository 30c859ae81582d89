/* A person's name. */
select S.NEV from SZEMELYEK_OLD S where S.SZEMELY_ID = :SZEMELY_ID
