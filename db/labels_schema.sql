/*
  labels_schema.sql - the two label tables of Zirovuzur, as a test and demo fixture.

  In an installation both tables already exist in the ERP database; the program never creates them.
  PRODCORVELIN holds one label record per product and label model (MODELOROTULO 0 to 10);
  PRODNUTRIENTES holds the nutrition facts of a product (ID_PRODNUTRIENTES 1..n, no gaps).

  Columns and sizes are the ones the label windows declare. (CODPROD, MODELOROTULO) is deliberately
  NOT unique: the program treats it as the identity of a label record, but the database does not
  enforce it, and the cases with two rows for one product and model must stay testable.
  The two indexes are plain, non-unique lookup indexes.

  Firebird 3, SQL dialect 1 (DATE holds date and time), default character set WIN1252.
  Run after erp_schema.sql; no CREATE DATABASE, no CONNECT.
*/

CREATE TABLE PRODCORVELIN (
  CODPROD                         CHAR(6) NOT NULL,
  MODELOROTULO                    INTEGER,
  NOMEPRODUTO                     VARCHAR(50),
  DESCRESUMIDA1                   VARCHAR(155),
  DESCRESUMIDA2                   VARCHAR(30),
  DESCRESUMIDA3                   VARCHAR(50),
  DESCRESUMIDA4                   CHAR(15),
  DETALHESPRODUTO                 VARCHAR(150),
  PESOLIQUI                       CHAR(20),
  PESOVOLUMEVALOR                 DOUBLE PRECISION,
  PESOVOLUMESIMBOLO               VARCHAR(5),
  CODFORNEC                       VARCHAR(6),
  CONTEMGLUTEN                    VARCHAR(1),
  INGREDIENTES                    BLOB SUB_TYPE 1,
  MODOPREPARO                     BLOB SUB_TYPE 1,
  CONTEM                          VARCHAR(100),
  DOSAGEM                         VARCHAR(100),
  QTDETOTALPORCAO                 DOUBLE PRECISION,
  PORCAO                          VARCHAR(30),
  FABRICACAO                      DATE,
  VALIDADE                        DATE,
  LOTE                            CHAR(20),
  OBS                             VARCHAR(100),
  SEGUNDAFRASE                    VARCHAR(50),
  VALORESDIARIO                   VARCHAR(200)
);

CREATE TABLE PRODNUTRIENTES (
  CODPROD                         CHAR(6) NOT NULL,
  DESCRICAO                       VARCHAR(30),
  QUANTIDADE                      VARCHAR(15),
  ID_PRODNUTRIENTES               INTEGER,
  PERCVD                          VARCHAR(6)
);

CREATE INDEX IDX_PRODCORVELIN_PROD_MODELO ON PRODCORVELIN (CODPROD, MODELOROTULO);
CREATE INDEX IDX_PRODNUTRIENTES_CODPROD ON PRODNUTRIENTES (CODPROD);
