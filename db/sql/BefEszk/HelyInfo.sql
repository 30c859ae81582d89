/* The name of a storage location, for the report parameters' location picker. */
select h.MEGNEVEZES from BEFESZK_HELY h where (h.ID = :ID)
