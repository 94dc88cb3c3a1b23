/* Optional indexes for the product search on large catalogues (see docs/product-search-indexes.md).
   The ERP's own indexes serve the search's code, description and reference orders; these serve the
   other orders, so that listing every product (an empty search text) in them hands over the first
   rows without sorting the whole catalogue. They cost disk space and time on every write to PRODUTO,
   in every module of the ERP: an administrator applies them when the catalogue is large and the
   search is used in these orders. Each key holds the order's columns, in the order's sequence.
   Apply with isql (isql-fb -user SYSDBA -i db/product_search_indexes.sql <database>); the page
   above gives the lines that remove them. */

/* "Descrição 2": ORDER BY DESCRICAO2, DESCRICAO */
CREATE INDEX IDX_PRODUTO_DESCR2_DESCR ON PRODUTO (DESCRICAO2, DESCRICAO);
/* "Descrição 3": ORDER BY DESCRICAO3, DESCRICAO */
CREATE INDEX IDX_PRODUTO_DESCR3_DESCR ON PRODUTO (DESCRICAO3, DESCRICAO);
/* "Ref.Fabricante": ORDER BY REFFABRICANTE, DESCRICAO */
CREATE INDEX IDX_PRODUTO_REFFABR_DESCR ON PRODUTO (REFFABRICANTE, DESCRICAO);
/* The free-field order: ORDER BY DESCRICAO, DESCRICAO2, DESCRICAO3, CAMPOLIVRE1, EMBALAGEM */
CREATE INDEX IDX_PRODUTO_DESCRICOES_LIVRE ON PRODUTO (DESCRICAO, DESCRICAO2, DESCRICAO3, CAMPOLIVRE1, EMBALAGEM);
COMMIT;
