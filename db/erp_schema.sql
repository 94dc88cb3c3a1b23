/*
  erp_schema.sql - the ERP tables that Zirovuzur reads and writes, as a test and demo fixture.

  The real database belongs to the ERP; this script only rebuilds the part of it the program touches:
  every table and column the program's code names, with the types the program relies on. Text widths
  that the program does not depend on are our own generous choices, not the ERP's.

  Firebird 3, SQL dialect 1, database default character set WIN1252:
  - DATE holds a date and a time (dialect 1); there is no TIME and no BIGINT;
  - floating values are DOUBLE PRECISION, integers INTEGER, memo texts BLOB SUB_TYPE 1;
  - identifiers are never quoted and are at most 31 characters long;
  - every column is nullable unless it belongs to a key.

  Not created here: CONFPESQUISA (the program creates and upgrades it itself) and the label tables
  PRODCORVELIN and PRODNUTRIENTES (labels_schema.sql).

  The script holds no CREATE DATABASE and no CONNECT: it runs on an attachment made by the caller.
  Statements end with ";"; the procedure block uses SET TERM.
*/

/* ---------------------------------------------------------------------------------------------
   Single-row parameter tables
   --------------------------------------------------------------------------------------------- */

/* General registration parameters (one row). TIPODOCTOSF is left out on purpose: its mere
   presence makes the login keep a cash-posting period for every active branch. */
CREATE TABLE PARACAD (
  BLOQCLIDEBITO                   VARCHAR(100),
  CAMPOLIVREFORN1                 VARCHAR(100),
  CAMPOLIVREFORN2                 VARCHAR(100),
  NUMORD                          VARCHAR(100),
  ANOBASE                         INTEGER,
  ICMSPORREGIAO                   VARCHAR(100),
  CAMPOLIVRECLIE1                 VARCHAR(100),
  CAMPOLIVRECLIE2                 VARCHAR(100),
  CAMPOLIVRECLIE3                 VARCHAR(100),
  CAMPOLIVRECLIE4                 VARCHAR(100),
  CAMPOLIVREPROD1                 VARCHAR(100),
  CAMPOLIVREPROD2                 VARCHAR(100),
  CAMPOLIVREPROD3                 VARCHAR(100),
  CAMPOLIVREPROD4                 VARCHAR(100),
  USARCEPCORREIOS                 VARCHAR(100),
  USARLOG                         VARCHAR(100),
  AUDITORIACANCELAMENTO           INTEGER,
  USARRELACAOFOR                  VARCHAR(100),
  NUMIDENTTEF                     VARCHAR(100),
  LOGOTIPO                        VARCHAR(1000),
  USARINTERG                      VARCHAR(100),
  USARINTEG                       VARCHAR(100),
  CODIGOFEED1                     VARCHAR(100),
  CODIGOFEED2                     VARCHAR(100),
  CODCLIENTEEMP                   VARCHAR(100),
  ULTCODORC                       VARCHAR(100),
  ALTPRECOORC                     VARCHAR(100),
  BLOQCLIAOCADASTRAR              VARCHAR(100),
  SENHALIB                        VARCHAR(100),
  CODFORNECEMP                    VARCHAR(100),
  FORMAPGTOCHPRE                  VARCHAR(100),
  FORMAPGTORECEB                  VARCHAR(100),
  FORMAPGTOCONV                   VARCHAR(100),
  SUBSTRIBSAIDA                   VARCHAR(100),
  CAMPOLIVRECLIE5                 VARCHAR(100),
  CAMPOLIVRECLIE6                 VARCHAR(100),
  CAMPOLIVRECLIE7                 VARCHAR(100),
  CAMPOLIVRECLIE8                 VARCHAR(100),
  CAMPOLIVRECLIE9                 VARCHAR(100),
  CALVPVMEDIOCUSTO                VARCHAR(100),
  CAMPOLIVRECLIE10                VARCHAR(100),
  CALCPVMEDIOCUSTO                VARCHAR(100),
  LIQUIDARDOCAVISTAREC            VARCHAR(100),
  LIQUIDARDOCAVISTAPAGAR          VARCHAR(100),
  ABRIRCOMBOFILIAIS               VARCHAR(100),
  CONFIGURAR                      VARCHAR(100),
  SENHACUSTO                      VARCHAR(100),
  AVISARPRODSEMESTOQUE            INTEGER,
  PRAZOMEDIOORC                   DOUBLE PRECISION,
  CRITERIOPRECO2                  DOUBLE PRECISION,
  CRITERIOPRECO3                  DOUBLE PRECISION,
  PEDIRCONTACXAPROD               VARCHAR(100),
  NOPDIFALIQ                      VARCHAR(100),
  CAMPOLIVRENF1                   VARCHAR(100),
  CAMPOLIVRENF2                   VARCHAR(100),
  CAMPOLIVRENF3                   VARCHAR(100),
  CAMPOLIVRENF4                   VARCHAR(100),
  FALTALOTE                       VARCHAR(100),
  DADOSOFTALMOLOGICOSCLI          VARCHAR(100),
  DESABILITADESCORC               VARCHAR(100),
  TIPOVENDAPOSPG                  VARCHAR(100),
  MASCARATELEFONE                 VARCHAR(100),
  RETCUSTOANTNF                   INTEGER,
  BLOQCGCINVCLI                   VARCHAR(100),
  BLOQIEINVCLI                    VARCHAR(100),
  BLOQCGCINVFOR                   VARCHAR(100),
  BLOQIEINVFOR                    VARCHAR(100),
  BLOQCGCINVTRN                   VARCHAR(100),
  BLOQIEINVTRN                    VARCHAR(100),
  DECIMAISPRECOCUSTO              INTEGER,
  SENHAPROPOSTA                   VARCHAR(100),
  AVISASERIE                      VARCHAR(100),
  CODMOEDADOLAR                   VARCHAR(100),
  HISTMEDIA3MESES                 VARCHAR(100),
  DIFNFENTRADAPROD                INTEGER,
  TOLDIFNFENTRADA                 DOUBLE PRECISION,
  USARGENPDV                      VARCHAR(100),
  USARDESCMAXPROD                 VARCHAR(100),
  ISSPADRAO                       DOUBLE PRECISION,
  ICMSPADRAO                      DOUBLE PRECISION,
  TRAVAABAIXOPRECOCUSTO           VARCHAR(100),
  CHECATOTAISFINALPDV             VARCHAR(100),
  PRAZOCARTAO                     VARCHAR(100),
  PESQCADPRODMANTERCONTEXTO       VARCHAR(100),
  DADOSESTATISTICOSIPINFENT       VARCHAR(100),
  HABILITACAMPOSINTEGCONDPAG      VARCHAR(100),
  SENHAPARATROCA                  VARCHAR(100),
  INTEGRAWEBRETAGUARDA            VARCHAR(100),
  MOSTRAVALORIPI                  VARCHAR(100),
  SOLICITASENHAALCADAPARAMETROS   VARCHAR(100),
  ACESSACADUSUARIOSOMENTESERVIDOR VARCHAR(100),
  CONTROLAFARMACIAPOPULAR         VARCHAR(100),
  ALTERAPRECOCUSTOINVENT          VARCHAR(100),
  NOMERELCOMIS                    VARCHAR(100),
  CONFIGIMPRESSORAPORFILIAL       VARCHAR(100),
  USARVENDEDORCLIENTE             VARCHAR(100),
  CONVENIOFARMACIA                VARCHAR(100),
  CAMPOLIVRENF5                   VARCHAR(100),
  CAMPOLIVRENF6                   VARCHAR(100),
  CAMPOLIVRENF7                   VARCHAR(100),
  CAMPOLIVRENF8                   VARCHAR(100),
  CAMPOLIVRENF9                   VARCHAR(100),
  CODEMPRESAPROD                  VARCHAR(100),
  TRIBUTACAOICMSEMPRESA           VARCHAR(100),
  MODELOLEITORDIGITAL             VARCHAR(100),
  USAFARMPOPIMP                   VARCHAR(100),
  CONVENIOFARMPOPIMP              VARCHAR(100),
  GERARECEBEREMPRESTIMO           VARCHAR(100),
  ALTERAPRECOETIQUETA             VARCHAR(100),
  GRAVARRECEITAS                  VARCHAR(100),
  CODMEDICOEMP                    DOUBLE PRECISION,
  OBRIGALIMITECREDITO             VARCHAR(100),
  COMISSAOFORNECEDOR              INTEGER,
  NOMEREMETENTESMTP               VARCHAR(100),
  EMAILREMETENTESMTP              VARCHAR(100),
  SERVIDORSMTP                    VARCHAR(100),
  PORTASMTP                       INTEGER,
  REQUERAUTENTSMTP                VARCHAR(100),
  USUARIOAUTENTSMTP               VARCHAR(100),
  SENHAAUTENTSMTP                 VARCHAR(100),
  ASSINATURASMTP                  VARCHAR(1000),
  FILIALLOCAL                     VARCHAR(2),
  SENHALIBECF                     VARCHAR(100),
  IMPRIMEETIQUETAVOLUME           VARCHAR(100),
  RAVEETIQUETAVENDA               VARCHAR(1000),
  RAVEETIQUETADEVTRANS            VARCHAR(1000),
  ACESSOFILIALLOCAL               INTEGER,
  COR_PEDIDOFATURADO              VARCHAR(100),
  COR_PEDIDONAOFATURADO           VARCHAR(100),
  PESQUISAMOSTRAFOTOPROD          VARCHAR(100),
  PORTACOMUNICACAO                INTEGER,
  HABILITAECOMMERCE               VARCHAR(100),
  DEVOLUCAOMANTERPRECOCUSTOMEDIO  VARCHAR(100),
  OBRIGA_DADOS_ST_PRODUTO         VARCHAR(100),
  PRECOECOMMERCE                  INTEGER,
  LOCALIZAPRODUTOPOREMPRESA       INTEGER,
  USACONVERSAOPRECOETQ            INTEGER,
  /* read only when present */
  ICMSPFFORAUFPRODSTENT           INTEGER,
  EXIBEPRECOCUSTOULTIMASENTRADAS  INTEGER,
  CLIENTEUTILIZAENDERECOUNICO     INTEGER,
  BLOQALTCNPJCPFCLIENTE           INTEGER
);

/* Billing parameters (one row). */
CREATE TABLE PARAFAT (
  NUMERARPEDAUTO                  VARCHAR(100),
  REGIAO00                        VARCHAR(100),
  REGIAO01                        VARCHAR(100),
  REGIAO02                        VARCHAR(100),
  REGIAO03                        VARCHAR(100),
  NUMERNF                         INTEGER,
  BXESTOQPEDIDO                   VARCHAR(100),
  ATUALIZARPC                     VARCHAR(100),
  FORMULAPV                       VARCHAR(1000),
  ATUALIZARPV                     VARCHAR(100),
  CTACXAVDVISTA                   VARCHAR(100),
  CODPRAZO1                       VARCHAR(100),
  CODPRAZO2                       VARCHAR(100),
  CODPRAZO3                       VARCHAR(100),
  PERCVEND1                       DOUBLE PRECISION,
  PERCVEND2                       DOUBLE PRECISION,
  PERCVEND3                       DOUBLE PRECISION,
  INFCOMIS                        VARCHAR(100),
  INFPRAZ                         VARCHAR(100),
  INFOBSERV                       VARCHAR(100),
  INFTROCO                        VARCHAR(100),
  INFVEND                         VARCHAR(100),
  ALTCOMIS                        VARCHAR(100),
  BLVDPRCUS                       VARCHAR(100),
  ALTNUMCOP                       VARCHAR(100),
  NUMCOPPAD                       DOUBLE PRECISION,
  TPOPPAD                         VARCHAR(100),
  MASCQUANT                       VARCHAR(100),
  MASCPRECO                       VARCHAR(100),
  DESCVENDAVISTA                  DOUBLE PRECISION,
  DESCVENDAPRAZO                  DOUBLE PRECISION,
  PERCMAXDESC                     DOUBLE PRECISION,
  NUMERDP                         INTEGER,
  TIPONUMREC                      VARCHAR(100),
  TIPODOCTONF                     VARCHAR(100),
  TIPODOCTOPED                    VARCHAR(100),
  GERARCXAPRE                     VARCHAR(100),
  TPDOCPDVN                       VARCHAR(100),
  CTACXAVDPRE                     VARCHAR(100),
  CONTROLESERIE                   VARCHAR(100),
  DECIMAISQTDEENT                 DOUBLE PRECISION,
  DECIMAISVLRENT                  DOUBLE PRECISION,
  VALIDARESTOQUE                  VARCHAR(100),
  TIPOCONTROLESUBST               VARCHAR(100),
  CABECLISTAPRECOPROD             VARCHAR(100),
  TPDOCPDVCART                    VARCHAR(100),
  CODOPERIMPORC                   VARCHAR(100),
  CALCTXLUCRO                     VARCHAR(100),
  NUMPDVIGUALORC                  VARCHAR(100),
  PRAZOSSEMPARCELAS               VARCHAR(100),
  CALCPRECOVENDA                  VARCHAR(100),
  UMRECEBERPORNOTA                VARCHAR(100),
  REPETIRREF                      VARCHAR(100),
  NAOREPETIRDT_HORA               VARCHAR(100),
  GRAVAFILIAL                     VARCHAR(100),
  AVISAQTEITENSPDV                VARCHAR(100),
  CODOPERDVIMPORC                 VARCHAR(100),
  NUMERARPDVAUTO                  VARCHAR(100),
  DATAGARANTIA                    VARCHAR(100),
  PEDEVENDINICIOPDV               VARCHAR(100),
  ACEITARPRODUTOSREPETIDOS        VARCHAR(100),
  IMPBOLETAAPOSFATURAR            VARCHAR(100),
  IMPRESSORABOLETA                VARCHAR(100),
  DESVIAPDVFISCAL                 VARCHAR(100),
  VALIDADEORCAMENTO               DOUBLE PRECISION,
  DECIMAISPRECOSPRODUTO           DOUBLE PRECISION,
  CONVENIO                        VARCHAR(100),
  GERANFCLIENTEAV                 VARCHAR(100),
  CLIENTEAV                       VARCHAR(100),
  ALTERAPRECOPDV                  VARCHAR(100),
  USARCREDITO                     VARCHAR(100),
  ALTERAPDVIMP                    VARCHAR(100),
  PEDIRCONTACXAF9PDV              VARCHAR(100),
  MUDARROTACLIENTE                VARCHAR(100),
  INFCLIENTE                      VARCHAR(100),
  USARESERVA                      VARCHAR(100),
  TIPOLANDEPOSITOPDV              VARCHAR(100),
  INFDATAPDV                      VARCHAR(100),
  PEDIRSEGNUMPDV                  VARCHAR(100),
  CLIENTEATRASOPDV                INTEGER,
  PADRAOVALIDADEORC               INTEGER,
  DIFNFENTRADA                    VARCHAR(100),
  PESOPORNOTA                     INTEGER,
  PRECOPRODUTO1                   VARCHAR(100),
  PRECOPRODUTO2                   VARCHAR(100),
  PRECOPRODUTO3                   VARCHAR(100),
  USARICMLUCROPRODUTO             VARCHAR(100),
  TAMANHOSERIAL                   INTEGER,
  DECIMAISPRECODIGNF              INTEGER,
  DESCONTOCAB                     VARCHAR(100),
  CHECALIMITECLIENTE              VARCHAR(100),
  DT_MOVBLOQUEIO                  DATE,
  EXIBIRLUCROPDV                  INTEGER,
  CODIFICACAOLUCRO                VARCHAR(100),
  BANCOCARTBOLETANF               VARCHAR(100),
  IMPBOLETAPP                     INTEGER,
  TIPOIMPBOLETA                   VARCHAR(100),
  CONTROLELOTE                    VARCHAR(100),
  CONFLOTESAIDA                   INTEGER,
  INFTVENDA                       VARCHAR(100),
  USUARIOALTPRECO                 VARCHAR(100),
  TRIBUNICAREGIAO00               VARCHAR(100),
  GRAVAPRINCIPALFORNECENTPROD     VARCHAR(100),
  EXIBEINFCADCLIENTE              VARCHAR(100),
  TIPOTOTALPEDIDOS                VARCHAR(100),
  CONTROLEGRADE                   VARCHAR(100),
  CONFGRADEENTNF                  INTEGER,
  MODELOBALANCAPDV                INTEGER,
  PRECOCUSTOINT                   VARCHAR(100),
  CONTACXASPREAD                  VARCHAR(100),
  USACLIENTE2                     VARCHAR(100),
  NUMERARTRANSFAUTO               VARCHAR(100),
  PEDIRTIPOPRECOPDV               VARCHAR(100),
  ENTSAISOCOMPRAS                 VARCHAR(100),
  INFPCUSTOENTSAI                 VARCHAR(100),
  CHECAGRVESTENTPROD              VARCHAR(100),
  CHECAGRVESTENTSAI               VARCHAR(100),
  CHECAGRVESTPDV                  VARCHAR(100),
  CHECAGRVESTTRANSF               VARCHAR(100),
  CHECAGRVCANCFAT                 VARCHAR(100),
  CHECAGRVDIGEMNF                 VARCHAR(100),
  DATAORCPOST                     VARCHAR(100),
  AVISANAOEXISTELOTE              INTEGER,
  NAOINSEREFRETE                  VARCHAR(100),
  USAKIT                          VARCHAR(100),
  PEDE2VENDEDORESNF               VARCHAR(100),
  LUCROMINIMOPROPOSTA             DOUBLE PRECISION,
  GRUPOSAGRUPAVEIS                VARCHAR(100),
  DESCFINANCNF                    VARCHAR(100),
  PEDIRBANCOCARTNF                VARCHAR(100),
  DEFAULTIMPRDIGNF                VARCHAR(100),
  CONFITEMPDV                     VARCHAR(100),
  BLOQUEIASOMATORIO               VARCHAR(100),
  AGRUPARVENDAS                   VARCHAR(100),
  AGRUPARVENDASPORECF             VARCHAR(100),
  ESTTRABREDE                     VARCHAR(100),
  MENSPROD                        VARCHAR(1000),
  AVISANOPERRO                    VARCHAR(100),
  USAABERTURACAIXA                VARCHAR(100),
  BLOQUEIACPFCGC                  INTEGER,
  USATRANSPT                      VARCHAR(100),
  AVISARNOPERRO                   VARCHAR(100),
  GRIDMANUALIMPORC                VARCHAR(100),
  OBRIGATORIOOCENTPROD            VARCHAR(100),
  IMPORTAROC                      VARCHAR(100),
  PRODNAOCADOC                    INTEGER,
  PERCTOLPRECOOC                  DOUBLE PRECISION,
  PERCTOLQTDEOC                   DOUBLE PRECISION,
  USARTROCA                       VARCHAR(100),
  TPOPTROCA                       VARCHAR(100),
  MEXERPRECOTROCA                 VARCHAR(100),
  TRANSPTORCAMENTO                VARCHAR(100),
  CODEMPCXANF                     VARCHAR(100),
  EXIBEINFCADCLIENTEORC           VARCHAR(100),
  GERACREDCHQ                     VARCHAR(100),
  CARTCARTAO                      VARCHAR(100),
  TIPODOCPAGARFRETE               VARCHAR(100),
  CLIENTEATRASONF                 INTEGER,
  BLOQIMPORCINV                   VARCHAR(100),
  RESUMOICMDIGEMNF                VARCHAR(100),
  VALIDARESTOQUEPDV               VARCHAR(100),
  CLASFISCDADOSADC                VARCHAR(100),
  GRAVACUSTO                      VARCHAR(100),
  INFCENTROCUSTOENT               INTEGER,
  EXIBIRLUCROORC                  INTEGER,
  CARNEPADRAO                     VARCHAR(100),
  IMPPROMISSORIAS                 VARCHAR(100),
  FATURARPDVNOF11                 VARCHAR(100),
  PRECOPRODUTO4                   VARCHAR(100),
  VLRMAXIMOPDV                    DOUBLE PRECISION,
  PERCMAXDESCCARTAO               DOUBLE PRECISION,
  NOMESEGUNDAMOEDA                VARCHAR(100),
  REPETIRREFFABRIC                VARCHAR(100),
  BAIXALOTEAUTOMATICOPDV          VARCHAR(100),
  MUDADATAES                      VARCHAR(100),
  ACERTOGERALLIMITADO             VARCHAR(100),
  DIASBLOQRECLOCAL                INTEGER,
  EMITENFCPFCNPJINVALIDO          VARCHAR(100),
  OBSERVACAONF                    VARCHAR(1000),
  DADOSADICNF                     VARCHAR(1000),
  USAIMPRESSAONFNOVA              VARCHAR(100),
  IMPRIMECREDITOFAT               VARCHAR(100),
  ACEITACUSTOZERO                 VARCHAR(100),
  TIPOMENSAGEMBOLETA              INTEGER,
  GERALANTROCO                    VARCHAR(100),
  CONTACXTROCO                    VARCHAR(100),
  PROMISSORIAVLRTOTAL             VARCHAR(100),
  CUSTOACUMULATIVO                VARCHAR(100),
  UTILIZACONTROLEENTREGA          VARCHAR(100),
  FATURAPDVNAENTREGA              VARCHAR(100),
  SOLICITASENHAACERTOINV          VARCHAR(100),
  SOLICITASENHAINICIOESTOQUE      VARCHAR(100),
  CHECALIMITECLIENTECHEQUE        VARCHAR(100),
  GERACONTASPAGARFINAL            VARCHAR(100),
  SOLICITASENHAALTERANF           VARCHAR(100),
  SOLICITASENHAIMPORTAITEMOC      VARCHAR(100),
  BLOQUEIAALTERACAOQTITEMNF       VARCHAR(100),
  CONTROLAPRODUTOFRACIONADO       VARCHAR(100),
  PRECOPORFILIAL                  VARCHAR(100),
  REPLICAPRECOPORFILIAL           VARCHAR(100),
  USACONTROLEPROJETOS             VARCHAR(100),
  FILTRARFORMAPGTO                VARCHAR(100),
  CUSTOPELAOC                     VARCHAR(100),
  BLOQUEIAENTQUANTMAIOROC         VARCHAR(100),
  PERCREAJUSTEPRECO2              DOUBLE PRECISION,
  PERCREAJUSTEPRECO3              DOUBLE PRECISION,
  PERCREAJUSTEPRECO4              DOUBLE PRECISION,
  BAIXARLOTENAVENDA               VARCHAR(100),
  BAIXAENTRADAPRODBAIXA           VARCHAR(100),
  USAANVISA                       VARCHAR(100),
  CLIENTEATRASOORC                VARCHAR(100),
  SENHACLIENTEATRASOFINAL         VARCHAR(100),
  CONTROLERECEITUARIO             VARCHAR(100),
  ICMSBASEREDUZIDA                VARCHAR(100),
  PLACAVEICULOTRANSP              VARCHAR(100),
  COMISSAOVISIVEL                 INTEGER,
  INFCODBARRASVEND                VARCHAR(100),
  EXIBE_REF_PROD                  VARCHAR(100),
  CONTROLEACOUGUE                 VARCHAR(100),
  USARPREVIEWFASTREPORT           VARCHAR(100),
  VENDEAGROTOXICOS                VARCHAR(100),
  RECEITACALCULAADICIONAL         VARCHAR(100),
  NAOPERMITELOTEVALDIFERENTE      VARCHAR(100),
  AGRUPARBOLETOS                  VARCHAR(100),
  FORMULAPC                       VARCHAR(1000),
  USARMVACADPRODREDUCAOBASE       VARCHAR(100),
  BLOQUEARPRECOMENORQUEAVISTA     INTEGER,
  PEDESENHAMENORQUEAVISTAQUANDO   INTEGER,
  BLOQUEARPRECOLIQMENORQUEAVISTA  INTEGER,
  USARSTPORUF                     VARCHAR(100),
  MANTERTIPODOCTOPED              VARCHAR(100),
  VALIDAEMPRESAIMPORTAOC          VARCHAR(100),
  UTILIZAPCOVDALOTE               VARCHAR(100),
  ATUALIZAPVLUCRO                 VARCHAR(100),
  USAINTEGRACAOSELFCOLOR          INTEGER,
  USAINTEGRACAOSHOTCOLOR          INTEGER,
  DESCONTOATACADO                 INTEGER,
  LINKCHATQEL                     VARCHAR(1000),
  CALCULAIMPOSTOPORVALOR          INTEGER,
  CALCULAPRECOMARKUP              INTEGER,
  DIASBLOQUEIOCANCELAMENTO        INTEGER,
  USAPARAMPORFILIAL               INTEGER,
  CTACXAPADRAO                    VARCHAR(100),
  ULTRAPASSARDESCONTOMAXIMOGRUPO  INTEGER,
  SOLSENHACXFECHADO               VARCHAR(100),
  CALCULALUCROALTERARSUGESTAO     INTEGER,
  PRECOCUSTOLUCROREAL             VARCHAR(100),
  PRECOCUSTOLUCROPRESUMIDO        VARCHAR(100),
  /* read only when present */
  USANFELOTE                      INTEGER,
  CONSIDERAQTDRESERVADAINV        INTEGER,
  INCLUIFATORCONVERSAOUM          INTEGER
);

/* Product-search parameters (one row). */
CREATE TABLE PARAPESQ (
  CODPROD                         VARCHAR(100),
  DESCRICAO                       VARCHAR(100),
  REFERENCIA                      VARCHAR(100),
  REFERENCIAFABRI                 VARCHAR(100),
  EMBALAGEM                       VARCHAR(100),
  UNIDADE                         VARCHAR(100),
  PRECOVENDA                      VARCHAR(100),
  PRECOCUSTO                      VARCHAR(100),
  PRECOULTENTRADA                 VARCHAR(100),
  ESTOQUE                         VARCHAR(100),
  ESTOQUEBLOQUEADO                VARCHAR(100),
  ESTOQUEDISPONIVEL               VARCHAR(100),
  PRINCIPALFORNEC                 VARCHAR(100),
  CHAVE1                          VARCHAR(100),
  CHAVE2                          VARCHAR(100),
  CHAVE3                          VARCHAR(100),
  DESCRICAO2                      VARCHAR(100),
  DESCRICAO3                      VARCHAR(100),
  GRIDREFREP                      VARCHAR(100),
  PADRAOCONSPROD                  VARCHAR(100),
  CODLOCAL                        VARCHAR(100),
  ESTOQUEMINIMO                   VARCHAR(100),
  ESTOQUEFILIAIS                  VARCHAR(100),
  PRECODOLAR                      VARCHAR(100),
  PRECOVENDA2                     VARCHAR(100),
  PRECOVENDA3                     VARCHAR(100),
  PRECOVENDA4                     VARCHAR(100),
  PRECOMEDIO                      VARCHAR(100),
  MOSTRAPRECOULTVENDA             VARCHAR(100),
  NUMMESESULTVENDA                INTEGER,
  PERMITEGERENTEVISUALIZARPRECOS  VARCHAR(100),
  EXIBEPRODBLOQDESATIVADO         INTEGER,
  ESTOQUETOTALFILIAIS             INTEGER
);

/* Stock-location parameters (one row). */
CREATE TABLE PARATLM (
  CONTESTOQUELOCAL                INTEGER,
  MULTIPLASLOCALIZACOESPRODUTO    INTEGER
);

/* Point-of-sale parameters (one row). */
CREATE TABLE PARAPDV (
  VENDERSOMENTECODBARRA           VARCHAR(1),
  ESTOQUETODASFILIAIS             VARCHAR(1),
  TITULOPESQPRODPRECO             VARCHAR(30),
  TITULOPESQPRODPRECO2            VARCHAR(30),
  TITULOPESQPRODPRECO3            VARCHAR(30),
  TITULOPESQPRODPRECO4            VARCHAR(30)
);

/* Cash parameters (one row). */
CREATE TABLE PARACXA (
  PERLANCAUT                      CHAR(1),
  DIASANTERIORES                  INTEGER,
  DIASPOSTERIORES                 INTEGER
);

/* Maker-service parameters (first row read). SENHAPROXY holds the scrambled hex pairs. */
CREATE TABLE PARALOGIN (
  WSQELVERSAOCLIENTE              VARCHAR(255),
  UTILIZAPROXY                    VARCHAR(1),
  PROXY                           VARCHAR(100),
  PORTAPROXY                      VARCHAR(10),
  AUTENTICACAOPROXY               VARCHAR(1),
  USUARIOPROXY                    VARCHAR(100),
  SENHAPROXY                      VARCHAR(100)
);

/* Web-integration parameters (first row read). */
CREATE TABLE PARAWEB (
  CLIENTESERVIDOR                 VARCHAR(20),
  UTILIZAINTEGWEBSERVICE          VARCHAR(1),
  CADASTROFILIAISCENTRALIZADOR    INTEGER
);

/* Versions of the signing programs the database expects (first row read). */
CREATE TABLE VERSAOEXEQEL (
  VERSAOEXENFE                    VARCHAR(30),
  VERSAOEXENFCE                   VARCHAR(30)
);

/* ---------------------------------------------------------------------------------------------
   Name/value and per-branch parameter tables
   --------------------------------------------------------------------------------------------- */

/* UPDATE OR INSERT without MATCHING relies on this primary key. */
CREATE TABLE PARADIV (
  ID_DESCRICAO                    VARCHAR(100) NOT NULL,
  TIPO                            VARCHAR(1),
  CAMPOSTRING                     VARCHAR(1000),
  CAMPOCHAR                       VARCHAR(100),
  CAMPODATE                       DATE,
  CAMPOINTEGER                    INTEGER,
  CAMPOFLOAT                      DOUBLE PRECISION,
  CAMPOBLOB                       BLOB SUB_TYPE 1,
  CONSTRAINT PK_PARADIV PRIMARY KEY (ID_DESCRICAO)
);

CREATE TABLE PARADIVEMP (
  ID_CODEMPRESA                   VARCHAR(2) NOT NULL,
  ID_DESCRICAO                    VARCHAR(100) NOT NULL,
  TIPO                            VARCHAR(1),
  CAMPOSTRING                     VARCHAR(1000),
  CAMPOCHAR                       VARCHAR(100),
  CAMPODATE                       DATE,
  CAMPOINTEGER                    INTEGER,
  CAMPOFLOAT                      DOUBLE PRECISION,
  CAMPOBLOB                       BLOB SUB_TYPE 1,
  CONSTRAINT PK_PARADIVEMP PRIMARY KEY (ID_CODEMPRESA, ID_DESCRICAO)
);

/* NF-e parameters per branch: ATUALIZOUXSD is text ("S"). */
CREATE TABLE PARANFE (
  CODEMPRESA                      CHAR(2) NOT NULL,
  DIRETORIOXSD                    VARCHAR(255),
  ATUALIZOUXSD                    VARCHAR(1),
  CONSTRAINT PK_PARANFE PRIMARY KEY (CODEMPRESA)
);

/* NFC-e parameters per branch: ATUALIZOUXSD is an integer (1). */
CREATE TABLE PARANFCE (
  CODEMPRESA                      CHAR(2) NOT NULL,
  DIRETORIOXSD                    VARCHAR(255),
  ATUALIZOUXSD                    INTEGER,
  CONSTRAINT PK_PARANFCE PRIMARY KEY (CODEMPRESA)
);

/* ---------------------------------------------------------------------------------------------
   Users and rights
   --------------------------------------------------------------------------------------------- */

/* SENHA: 8 characters, each as three decimal digits, last character first. */
CREATE TABLE CADUSUA (
  USUARIO                         VARCHAR(10) NOT NULL,
  SENHA                           VARCHAR(24),
  NOME                            VARCHAR(100),
  LOTACAO                         VARCHAR(100),
  CARGO                           VARCHAR(100),
  RE                              VARCHAR(100),
  RAMAL                           VARCHAR(100),
  DEPARTAMENTO                    VARCHAR(100),
  IMPRESSORA                      VARCHAR(100),
  ALFA                            VARCHAR(100),
  EQUIPAMENTO                     VARCHAR(100),
  PODEMEXERDATA                   VARCHAR(100),
  CODVENDEDOR                     VARCHAR(100),
  CODEMPRESA                      VARCHAR(2),
  CODCOMPRADOR                    VARCHAR(100),
  AUTORIZAOC                      VARCHAR(100),
  AUTORIZASOLIC                   VARCHAR(100),
  AUTORIZADIRETA                  VARCHAR(100),
  ALTERAPRECOORC                  VARCHAR(100),
  PERCDESCMAX                     DOUBLE PRECISION,
  PERCDESCMAXCART                 DOUBLE PRECISION,
  PRAZOMEDIOMAX                   INTEGER,
  GERENTE                         VARCHAR(100),
  TIPOSPEDIDOCANCELA              VARCHAR(1000),
  CODOPERCAUTORIZADOS             VARCHAR(1000),
  USUARIOSDESCLIQ                 VARCHAR(1000),
  LIBERATROCA                     VARCHAR(100),
  AUTORIZALIMCLI                  VARCHAR(100),
  PERCMAXDESCLIQ                  DOUBLE PRECISION,
  PODEBAIXARCHEQUE                VARCHAR(100),
  PODEESTORNARCHEQUE              VARCHAR(100),
  PODEALTERARNUMERODOVOID         VARCHAR(100),
  TEMPOOCIOSO                     INTEGER,
  PRECOSAALTERAR                  VARCHAR(1000),
  CODPERFILCE                     VARCHAR(100),
  TPVENDAAUTORIZADOS              VARCHAR(1000),
  ATIVO                           VARCHAR(100),
  ACESSASOMATORIA                 VARCHAR(100),
  ALTERAPRECOLAUDOASSIS           VARCHAR(100),
  ALTERADESCPRODORC               VARCHAR(100),
  DIGITAL1                        VARCHAR(4000),
  DIGITAL2                        VARCHAR(4000),
  DIGITAL3                        VARCHAR(4000),
  IMPRIMEVENDAAPRAZO              VARCHAR(100),
  TPVENDAAUTORIZADOSORC           VARCHAR(1000),
  APROVACONFERENCIAOC             INTEGER,
  NAOALTERAOUEXCLUI               VARCHAR(100),
  EXIBETELABOASVINDAS             VARCHAR(100),
  ORDENAMENU                      VARCHAR(100),
  VERSION                         DATE,
  /* read only when present */
  HABILITAPRECODECUSTOORDPROD     INTEGER,
  CANCELAFATURAMENTOAPOSPRAZO     INTEGER,
  IDUSUARIOJAVA                   INTEGER,
  PERMISSAOLISTACLIENTES          INTEGER,
  NIVELPERMISSAOPESQUISA          INTEGER,
  PERCMAXDESCCHECKOUT             DOUBLE PRECISION,
  EXCLUIRITEMDAV                  INTEGER,
  FATURARDAV                      INTEGER,
  GRAVARDAV                       INTEGER,
  PESQCLIENTECPFCNPJ              INTEGER,
  ALTERAPRECOCUSTOVENDAMANUAL     INTEGER,
  ALTERATPOIMPOSTOSPREVENDA       INTEGER,
  BAIXANEGATIVACAOCLIENTE         INTEGER,
  CONSULTACLIENTEPORCPFCNPJ       INTEGER,
  LIBERANFDEVOLUCAOCOMDIFERENCA   INTEGER,
  IMPRIMERELOUTRASFILIAIS         INTEGER,
  CONSTRAINT PK_CADUSUA PRIMARY KEY (USUARIO)
);

/* Level ("0" to "3") of a user for one menu option of one system. */
CREATE TABLE ACESSOS (
  USUARIO                         VARCHAR(10) NOT NULL,
  SISTEMAC                        VARCHAR(3) NOT NULL,
  OPCAOMENU                       VARCHAR(8) NOT NULL,
  NIVELACESS                      VARCHAR(1),
  EXTENSO                         VARCHAR(60),
  CONSTRAINT PK_ACESSOS PRIMARY KEY (USUARIO, SISTEMAC, OPCAOMENU)
);

/* Kind of access of a user to a whole system: 1 full access. */
CREATE TABLE ACESSOMODULO (
  USUARIO                         VARCHAR(10) NOT NULL,
  SISTEMAC                        VARCHAR(3) NOT NULL,
  TIPOACESSO                      INTEGER,
  CONSTRAINT PK_ACESSOMODULO PRIMARY KEY (USUARIO, SISTEMAC)
);

/* Personal menu options per user and system. */
CREATE TABLE MEUMENU (
  USUARIO                         VARCHAR(10) NOT NULL,
  SISTEMAC                        VARCHAR(3) NOT NULL,
  OPCAOMENU                       VARCHAR(8) NOT NULL,
  EXTENSO                         VARCHAR(60),
  CONSTRAINT PK_MEUMENU PRIMARY KEY (USUARIO, SISTEMAC, OPCAOMENU)
);

/* ---------------------------------------------------------------------------------------------
   Company, branches, states and cities
   --------------------------------------------------------------------------------------------- */

/* Exactly one row: the login reads the server date with "... FROM EMPRESA". */
CREATE TABLE EMPRESA (
  EMPRESA                         VARCHAR(100)
);

/* FILIALATIVA "S" marks an active branch. CIDADE is the city name the packaging labels print;
   the branch entity takes its city through CODCIDADE. */
CREATE TABLE FILIAIS (
  CODEMPRESA                      CHAR(2) NOT NULL,
  NOMEEMPRESA                     VARCHAR(100),
  CGC                             VARCHAR(100),
  INSCEST                         VARCHAR(100),
  ENDERECO                        VARCHAR(100),
  BAIRRO                          VARCHAR(100),
  CIDADE                          VARCHAR(100),
  ESTADO                          VARCHAR(2),
  CEP                             VARCHAR(100),
  CODCIDADE                       VARCHAR(10),
  RAZAOSOCIAL                     VARCHAR(100),
  TELEFONE                        VARCHAR(100),
  MASCARACTB                      VARCHAR(100),
  ABERTOINICIO                    DATE,
  ABERTOFIM                       DATE,
  LANCINICIO                      DATE,
  LANCFIM                         DATE,
  NUMEROAP                        VARCHAR(100),
  DEMONSTRARESUCXA                VARCHAR(100),
  SERIEFILIAIS                    VARCHAR(100),
  ABERTOINIFISC                   DATE,
  ABERTOFIMFISC                   DATE,
  EMAIL                           VARCHAR(100),
  SERIESINTEGRA                   VARCHAR(100),
  USARIPI                         VARCHAR(100),
  ESPECIENF                       VARCHAR(100),
  SERIESINTEGRAD                  VARCHAR(100),
  REGISTROJUNTA                   VARCHAR(100),
  ORDEMLIVROENT                   INTEGER,
  ORDEMLIVROSAIDA                 INTEGER,
  ORDEMLIVROREGICMS               INTEGER,
  ORDEMDIARIO                     INTEGER,
  ORDEMRAZAO                      INTEGER,
  CONTADOR                        VARCHAR(100),
  CRC                             VARCHAR(100),
  INSCMUNICIPAL                   VARCHAR(100),
  ORDEMLIVROENTSERV               INTEGER,
  OBSERVACAONF                    VARCHAR(1000),
  DADOSADICNF                     VARCHAR(1000),
  FILIALATIVA                     VARCHAR(100),
  NIRE                            VARCHAR(100),
  SOCIOPRINCIPAL                  VARCHAR(100),
  CPFPRINCIPAL                    VARCHAR(100),
  NOMECONTADORPRINCIPAL           VARCHAR(100),
  CRCPRINCIPAL                    VARCHAR(100),
  GERAARQECF                      VARCHAR(100),
  CAMINHOTXTECF                   VARCHAR(1000),
  NUMERO                          VARCHAR(100),
  COMPLEMENTO                     VARCHAR(100),
  CODCNAE                         VARCHAR(100),
  LOGOFILIAL                      VARCHAR(1000),
  SERIEFILIAISSERVICO             VARCHAR(100),
  CFOPNOTASERIED                  VARCHAR(100),
  SIGLA                           VARCHAR(100),
  CODCAPS                         INTEGER,
  FAX                             VARCHAR(100),
  CPFCONTADOR                     VARCHAR(100),
  CNPJCONTADOR                    VARCHAR(100),
  CEPCONTADOR                     VARCHAR(100),
  ENDERECOCONTADOR                VARCHAR(100),
  NUMENDCONTADOR                  VARCHAR(100),
  COMPLENDCONTADOR                VARCHAR(100),
  BAIRROCONTADOR                  VARCHAR(100),
  FONECONTADOR                    VARCHAR(100),
  FAXCONTADOR                     VARCHAR(100),
  EMAILCONTADOR                   VARCHAR(100),
  CODCIDADECONTADOR               VARCHAR(10),
  COD_FILIAL_JAVA                 VARCHAR(100),
  CONTAREDUTESOURARIA             INTEGER,
  REGIMETRIBUTARIO                VARCHAR(100),
  FORMAAPURACAOLPRESUMIDO         INTEGER,
  VERSION                         DATE,
  IDFILIALJAVA                    INTEGER,
  CADESPINSS_CEI                  VARCHAR(100),
  /* read only when present */
  GERARETENCAOISS                 INTEGER,
  CST_PADRAO_SN                   VARCHAR(100),
  CSOSN_PADRAO_SN                 VARCHAR(100),
  UTILIZAQUORIANCHECKOUT          INTEGER,
  CODVERTICAL                     INTEGER,
  /* never loaded */
  INDEXIGIBILIDADEISS             INTEGER,
  INDINCENTIVOFISCAL              INTEGER,
  CONSTRAINT PK_FILIAIS PRIMARY KEY (CODEMPRESA)
);

/* DESCBASEICMSST and DESCABATEICMS count as true only when 1. */
CREATE TABLE ESTADOS (
  ESTADO                          VARCHAR(2) NOT NULL,
  ALIQICM                         DOUBLE PRECISION,
  ALIQICMSST                      DOUBLE PRECISION,
  BASEICMSST                      DOUBLE PRECISION,
  MVA                             DOUBLE PRECISION,
  USACONVENIOICMS5291             INTEGER,
  DESCBASEICMSST                  INTEGER,
  DESCABATEICMS                   INTEGER,
  CONSTRAINT PK_ESTADOS PRIMARY KEY (ESTADO)
);

CREATE TABLE CIDADES (
  CODCIDADE                       VARCHAR(10) NOT NULL,
  CIDADE                          VARCHAR(100),
  ESTADO                          VARCHAR(2),
  CODMUNICIPIO                    VARCHAR(10),
  CODSIAFI                        VARCHAR(10),
  CONSTRAINT PK_CIDADES PRIMARY KEY (CODCIDADE)
);

/* ---------------------------------------------------------------------------------------------
   Products and their neighbours
   --------------------------------------------------------------------------------------------- */

/* GRADE: 0 no grade, 1 and 2 grades of table GRADE, 3 grades made of two SUBGRADE rows.
   OBSERVACAO is a memo. PRECO_ANTERIOR only exists because the per-branch price rewrite maps
   references to it back to PRODUTO. */
CREATE TABLE PRODUTO (
  CODPROD                         CHAR(6) NOT NULL,
  ATIVO                           VARCHAR(1),
  REFERENCIA                      VARCHAR(60),
  REFFABRICANTE                   VARCHAR(60),
  DESCRICAO                       VARCHAR(100),
  DESCRICAO2                      VARCHAR(100),
  DESCRICAO3                      VARCHAR(100),
  CODGRUPO                        VARCHAR(10),
  CODSUBGRUPO                     VARCHAR(10),
  TIPOPROD                        VARCHAR(10),
  DIASESTMINIMO                   INTEGER,
  DIASESTMAXIMO                   INTEGER,
  CODCLASFIS                      VARCHAR(10),
  ALIQIPI                         DOUBLE PRECISION,
  ALIQISS                         DOUBLE PRECISION,
  ALIQICMSREG00                   DOUBLE PRECISION,
  BASEICMSREG00                   DOUBLE PRECISION,
  CODTRIBUT00                     VARCHAR(10),
  MENSAGEM00                      VARCHAR(100),
  ALIQICMSREG01                   DOUBLE PRECISION,
  BASEICMSREG01                   DOUBLE PRECISION,
  CODTRIBUT01                     VARCHAR(10),
  MENSAGEM01                      VARCHAR(100),
  ALIQICMSREG02                   DOUBLE PRECISION,
  BASEICMSREG02                   DOUBLE PRECISION,
  CODTRIBUT02                     VARCHAR(10),
  MENSAGEM02                      VARCHAR(100),
  ALIQICMSREG03                   DOUBLE PRECISION,
  BASEICMSREG03                   DOUBLE PRECISION,
  CODTRIBUT03                     VARCHAR(10),
  MENSAGEM03                      VARCHAR(100),
  SUBSTRIB                        VARCHAR(10),
  LUCROSUBSTRIB                   DOUBLE PRECISION,
  COMISSAO                        DOUBLE PRECISION,
  EMBALAGEM                       VARCHAR(50),
  CODFABRIC                       VARCHAR(10),
  PESO                            DOUBLE PRECISION,
  UNIDADEENT                      VARCHAR(10),
  UNIDADESAIDA                    VARCHAR(10),
  FATORCONVERSAO                  DOUBLE PRECISION,
  PR_ULT_ENT1                     DOUBLE PRECISION,
  DATA_ULT_ENT1                   DATE,
  QUANT_ULT_ENT1                  DOUBLE PRECISION,
  FORNEC_ULT_ENT1                 VARCHAR(6),
  PR_ULT_ENT2                     DOUBLE PRECISION,
  DATA_ULT_ENT2                   DATE,
  QUANT_ULT_ENT2                  DOUBLE PRECISION,
  FORNEC_ULT_ENT2                 VARCHAR(6),
  PR_ULT_ENT3                     DOUBLE PRECISION,
  DATA_ULT_ENT3                   DATE,
  QUANT_ULT_ENT3                  DOUBLE PRECISION,
  FORNEC_ULT_ENT3                 VARCHAR(6),
  DVV                             VARCHAR(100),
  LUCRO                           DOUBLE PRECISION,
  SUGESTAO                        DOUBLE PRECISION,
  PRECO                           DOUBLE PRECISION,
  CAMPOLIVRE1                     VARCHAR(100),
  CAMPOLIVRE2                     VARCHAR(100),
  CAMPOLIVRE3                     VARCHAR(100),
  CAMPOLIVRE4                     VARCHAR(100),
  PRINCIPALFORNEC                 VARCHAR(6),
  NOTA_ULT_ENT2                   VARCHAR(20),
  NOTA_ULT_ENT3                   VARCHAR(20),
  CONTROLESERIE                   VARCHAR(1),
  CODPRODBAIXA                    VARCHAR(6),
  FATORCONVBAIXA                  DOUBLE PRECISION,
  CODFRETE                        VARCHAR(10),
  DT_CADASTRO                     DATE,
  DESCRICAOPRECO                  VARCHAR(30),
  PRECO2                          DOUBLE PRECISION,
  DESCRICAOPRECO2                 VARCHAR(30),
  PRECO3                          DOUBLE PRECISION,
  LUCRO2                          DOUBLE PRECISION,
  LUCRO3                          DOUBLE PRECISION,
  ITEMPORTARIA790                 VARCHAR(10),
  ENVIADO                         VARCHAR(1),
  PRECODOLAR                      DOUBLE PRECISION,
  DATA_ULT_ALTERACAO              DATE,
  PRECOPROMO                      DOUBLE PRECISION,
  DATAINIPROMO                    DATE,
  DATAFIMPROMO                    DATE,
  SUBSTRIBSAIDA                   VARCHAR(10),
  PERCBASESUBSTRIBSAIDA           DOUBLE PRECISION,
  TEMSUBITENS                     VARCHAR(1),
  CODSEGMENTOSUBTRIBSAIDA         VARCHAR(10),
  ALIQICMSDIVERSOS                DOUBLE PRECISION,
  BASEICMSDIVERSOS                DOUBLE PRECISION,
  CODTRIBUTDIVERSOS               VARCHAR(10),
  TIPODIVERSOS                    VARCHAR(10),
  CONTACXA                        VARCHAR(20),
  PERCICMMARGEMLUCRO              DOUBLE PRECISION,
  ALIQINTERNAICMLUCRO             DOUBLE PRECISION,
  SEGMENTOICMLUCRO                VARCHAR(10),
  ALIQICMSDIVERSOS2               DOUBLE PRECISION,
  BASEICMSDIVERSOS2               DOUBLE PRECISION,
  CODTRIBUTDIVERSOS2              VARCHAR(10),
  MENSAGEMDIVERSOS2               VARCHAR(100),
  CONTROLELOTE                    VARCHAR(1),
  GRADE                           INTEGER,
  ACEITAPRECOZERO                 VARCHAR(1),
  VLRCOBRAROPER                   DOUBLE PRECISION,
  COMISSAOVLR                     DOUBLE PRECISION,
  GARANTIA                        VARCHAR(30),
  ALIQICMSPDV                     VARCHAR(10),
  CUSTODOLAR                      DOUBLE PRECISION,
  DESCRICAOPRECO4                 VARCHAR(30),
  PRECO4                          DOUBLE PRECISION,
  PRODBALANCA                     VARCHAR(1),
  SUBSTRIBSAIDAR1                 VARCHAR(10),
  PERCBASESUBSTRIBSAIDAR1         DOUBLE PRECISION,
  SUBSTRIBSAIDAR2                 VARCHAR(10),
  PERCBASESUBSTRIBSAIDAR2         DOUBLE PRECISION,
  PERCICMSSUBSTRIBSAIDAR2         DOUBLE PRECISION,
  SUBSTRIBSAIDAR3                 VARCHAR(10),
  PERCBASESUBSTRIBSAIDAR3         DOUBLE PRECISION,
  PERCICMSSUBSTRIBSAIDAR3         DOUBLE PRECISION,
  TIPOMEDICAMENTO                 VARCHAR(10),
  DESCPERCPADRAO                  DOUBLE PRECISION,
  LUCROPREVISTO                   DOUBLE PRECISION,
  REDUTOR                         DOUBLE PRECISION,
  DESCONTOMAXIMO                  DOUBLE PRECISION,
  SUBSTRIBSAIDAR4                 VARCHAR(10),
  PERCBASESUBSTRIBSAIDAR4         DOUBLE PRECISION,
  PERCICMSSUBSTRIBSAIDAR4         DOUBLE PRECISION,
  ITEMPORTARIAFORAUF              VARCHAR(10),
  OBSERVACAO                      BLOB SUB_TYPE 1,
  MULTDIVIDE                      VARCHAR(1),
  PRODBLOQUEADO                   VARCHAR(1),
  NOTA_ULT_ENT1                   VARCHAR(20),
  MULTDIVBAIXA                    VARCHAR(1),
  DESCRICAOPRECO3                 VARCHAR(30),
  PERCPERDA                       DOUBLE PRECISION,
  PERCICMSSUBSTRIBSAIDA           DOUBLE PRECISION,
  MENSAGEMDIVERSOS                VARCHAR(100),
  SEGMENTOICMDIVERSOS             VARCHAR(10),
  LUCRO4                          DOUBLE PRECISION,
  PERCICMSSUBSTRIBSAIDAR1         DOUBLE PRECISION,
  /* read by the product search besides the columns above */
  CODLOCAL                        VARCHAR(10),
  CODFAMILIA                      VARCHAR(10),
  PRECOCUSTO                      DOUBLE PRECISION,
  PRECO_ANTERIOR                  DOUBLE PRECISION,
  CONSTRAINT PK_PRODUTO PRIMARY KEY (CODPROD)
);

/* Stock per product, branch and grade ("0000" for a product without grades). */
CREATE TABLE COMPPROD (
  CODPROD                         CHAR(6) NOT NULL,
  CODEMPRESA                      CHAR(2) NOT NULL,
  CODGRADE                        CHAR(4) NOT NULL,
  ESTOQUE                         DOUBLE PRECISION,
  QUANTBLOQUEADA                  DOUBLE PRECISION,
  ESTOQUEDISPONIVEL               DOUBLE PRECISION,
  PRECOMEDIO                      DOUBLE PRECISION,
  PRECOCUSTO                      DOUBLE PRECISION,
  QUANTIDADECOMPRADA              DOUBLE PRECISION,
  ESTMINIMO                       DOUBLE PRECISION,
  ESTMAXIMO                       DOUBLE PRECISION,
  CODLOCAL                        VARCHAR(10),
  CONSTRAINT PK_COMPPROD PRIMARY KEY (CODPROD, CODEMPRESA, CODGRADE)
);

/* Prices per branch, used when PARAFAT.PRECOPORFILIAL is "S". */
CREATE TABLE PRECOFILIAL (
  CODPROD                         CHAR(6) NOT NULL,
  CODEMPRESA                      CHAR(2) NOT NULL,
  PRECO                           DOUBLE PRECISION,
  PRECO2                          DOUBLE PRECISION,
  PRECO3                          DOUBLE PRECISION,
  PRECO4                          DOUBLE PRECISION,
  DESCRICAOPRECO                  VARCHAR(30),
  DESCRICAOPRECO2                 VARCHAR(30),
  DESCRICAOPRECO3                 VARCHAR(30),
  DESCRICAOPRECO4                 VARCHAR(30),
  LUCRO                           DOUBLE PRECISION,
  LUCRO2                          DOUBLE PRECISION,
  LUCRO3                          DOUBLE PRECISION,
  LUCRO4                          DOUBLE PRECISION,
  DATAINIPROMO                    DATE,
  DATAFIMPROMO                    DATE,
  PRECOPROMO                      DOUBLE PRECISION,
  CONSTRAINT PK_PRECOFILIAL PRIMARY KEY (CODPROD, CODEMPRESA)
);

/* Grades (variants) of a product, each with its own barcode. */
CREATE TABLE PRODGRADE (
  CODPROD                         CHAR(6) NOT NULL,
  CODGRADE                        CHAR(4) NOT NULL,
  CODBARRA                        VARCHAR(60),
  ATIVA                           VARCHAR(1),
  CONSTRAINT PK_PRODGRADE PRIMARY KEY (CODPROD, CODGRADE)
);

CREATE TABLE GRADE (
  CODGRADE                        CHAR(4) NOT NULL,
  DESCRICAO                       VARCHAR(50),
  CONSTRAINT PK_GRADE PRIMARY KEY (CODGRADE)
);

/* Sub-grades: TIPODIVISAO 1 for the first two characters of a grade code, 2 for the last two.
   The same code may exist once per division, hence no key. */
CREATE TABLE SUBGRADE (
  CODSUBGRADE                     CHAR(2) NOT NULL,
  TIPODIVISAO                     INTEGER,
  DESCSUBGRADE                    VARCHAR(50)
);

/* Barcodes of sales units; CODEMPRESA is empty unless prices are kept per branch. */
CREATE TABLE PRODUNID (
  CODPROD                         CHAR(6) NOT NULL,
  CODBARRA                        VARCHAR(60),
  CODEMPRESA                      VARCHAR(2)
);

CREATE TABLE RELACIONAREFANT (
  REFERENCIAANTIGA                VARCHAR(60),
  REFERENCIAATUAL                 VARCHAR(60)
);

/* Product pictures; the code "ZZZZZZ" holds the common picture. */
CREATE TABLE PRODIMG (
  CODPROD                         CHAR(6) NOT NULL,
  FOTO                            BLOB SUB_TYPE 0
);

CREATE TABLE GRUPROD (
  CODGRUPO                        VARCHAR(10) NOT NULL,
  DESCRICAO                       VARCHAR(50),
  CONSTRAINT PK_GRUPROD PRIMARY KEY (CODGRUPO)
);

CREATE TABLE SUBGRUP (
  CODGRUPO                        VARCHAR(10) NOT NULL,
  CODSUBGRUPO                     VARCHAR(10) NOT NULL,
  DESCRICAO                       VARCHAR(50),
  CONSTRAINT PK_SUBGRUP PRIMARY KEY (CODGRUPO, CODSUBGRUPO)
);

CREATE TABLE CLASFISC (
  CODCLASFIS                      VARCHAR(10) NOT NULL,
  CODNBM                          VARCHAR(20),
  CODIGONCM                       VARCHAR(10),
  CONSTRAINT PK_CLASFISC PRIMARY KEY (CODCLASFIS)
);

/* Locations: LOCPROD when PARATLM.CONTESTOQUELOCAL is 0, LOCALPROD otherwise. */
CREATE TABLE LOCPROD (
  CODLOCAL                        VARCHAR(10) NOT NULL,
  DESCRICAO                       VARCHAR(50),
  CONSTRAINT PK_LOCPROD PRIMARY KEY (CODLOCAL)
);

CREATE TABLE LOCALPROD (
  CODLOCAL                        VARCHAR(10) NOT NULL,
  DESCRICAO                       VARCHAR(50),
  CONSTRAINT PK_LOCALPROD PRIMARY KEY (CODLOCAL)
);

CREATE TABLE FAMILIA (
  CODIGO                          VARCHAR(10) NOT NULL,
  DESCRICAO                       VARCHAR(50),
  CONSTRAINT PK_FAMILIA PRIMARY KEY (CODIGO)
);

/* Supplier references of a product. */
CREATE TABLE RELPRFO (
  CODPROD                         CHAR(6) NOT NULL,
  CODFORNEC                       VARCHAR(6),
  CODPRODFORNEC                   VARCHAR(60)
);

CREATE TABLE APLICACOES (
  CODAPLIC                        CHAR(4) NOT NULL,
  APLICACAO                       VARCHAR(50),
  CONSTRAINT PK_APLICACOES PRIMARY KEY (CODAPLIC)
);

CREATE TABLE PRODAPLIC (
  CODPROD                         CHAR(6) NOT NULL,
  CODAPLIC                        CHAR(4) NOT NULL,
  CONSTRAINT PK_PRODAPLIC PRIMARY KEY (CODPROD, CODAPLIC)
);

/* Pairs of similar products, read in both directions. */
CREATE TABLE CADSIMILAR (
  CODPROD                         CHAR(6) NOT NULL,
  CODPROD2                        CHAR(6) NOT NULL,
  CONSTRAINT PK_CADSIMILAR PRIMARY KEY (CODPROD, CODPROD2)
);

/* Purchase orders: header and items (CODITEM is the product code). */
CREATE TABLE OCCABEC (
  NUMEROOC                        VARCHAR(6) NOT NULL,
  CODEMPRESA                      CHAR(2) NOT NULL,
  FECHADO                         VARCHAR(1),
  CONSTRAINT PK_OCCABEC PRIMARY KEY (NUMEROOC, CODEMPRESA)
);

CREATE TABLE OCITENS (
  NUMEROOC                        VARCHAR(6) NOT NULL,
  CODEMPRESA                      CHAR(2) NOT NULL,
  CODITEM                         VARCHAR(20),
  DT_ENTREGA                      DATE,
  QUANTIDADE                      DOUBLE PRECISION,
  QUANTENTREGUE                   DOUBLE PRECISION
);

/* Batches per branch and product. */
CREATE TABLE LOTES (
  CODEMPRESA                      CHAR(2) NOT NULL,
  CODPROD                         CHAR(6) NOT NULL,
  CODLOTE                         VARCHAR(20) NOT NULL,
  DT_FABRICACAO                   DATE,
  DT_VALIDADE                     DATE,
  QUANTIDADE                      DOUBLE PRECISION,
  QTDEBAIXADA                     DOUBLE PRECISION,
  QTDERESERVADA                   DOUBLE PRECISION
);

/* Storage locations of a branch; ATIVO 0 marks an inactive one. */
CREATE TABLE LOCALIZACAOESTOQUEFILIAL (
  CODEMPRESA                      CHAR(2) NOT NULL,
  ID_LOCALIZACAO                  INTEGER NOT NULL,
  ATIVO                           INTEGER,
  CONSTRAINT PK_LOCALIZACAOESTOQUEFILIAL PRIMARY KEY (CODEMPRESA, ID_LOCALIZACAO)
);

/* Relation of a product (grade, batch) to a storage location. The storage-location window reads
   "REL.*" into eight fields in this order: keep exactly these columns, in this order. */
CREATE TABLE RELACAOLOCALIZACAOPRODUTO (
  CODEMPRESA                      CHAR(2) NOT NULL,
  ID_LOCALIZACAO                  INTEGER NOT NULL,
  CODPROD                         CHAR(6) NOT NULL,
  CODGRADE                        CHAR(4) NOT NULL,
  CODLOTE                         VARCHAR(20) NOT NULL,
  USUARIO                         VARCHAR(10),
  DT_RELACIONAMENTO               DATE,
  LOCALIZACAO                     VARCHAR(50),
  CONSTRAINT PK_RELACAOLOCALIZACAOPRODUTO
    PRIMARY KEY (CODEMPRESA, ID_LOCALIZACAO, CODPROD, CODGRADE, CODLOTE)
);

/* ---------------------------------------------------------------------------------------------
   Suppliers and manufacturers
   --------------------------------------------------------------------------------------------- */

CREATE TABLE TIPOFOR (
  CODTIPO                         VARCHAR(10) NOT NULL,
  DESCTIPO                        VARCHAR(50),
  CONSTRAINT PK_TIPOFOR PRIMARY KEY (CODTIPO)
);

/* ATIVO: "N" deactivated; NULL counts as active. CGCCPF holds the registration number's digits. */
CREATE TABLE FORNECE (
  CODFORNEC                       VARCHAR(6) NOT NULL,
  NOME                            VARCHAR(100),
  NOMEFANTASIA                    VARCHAR(100),
  CGCCPF                          VARCHAR(18),
  PESSOA_FJ                       VARCHAR(1),
  INSCEST                         VARCHAR(20),
  INSCMUNICIPAL                   VARCHAR(20),
  ENDERECO                        VARCHAR(100),
  NUMERO                          VARCHAR(20),
  COMPLEMENTO                     VARCHAR(50),
  BAIRRO                          VARCHAR(50),
  CEP                             VARCHAR(10),
  CODCIDADE                       VARCHAR(10),
  ESTADO                          VARCHAR(2),
  FONE                            VARCHAR(30),
  FAX                             VARCHAR(30),
  CELULAR                         VARCHAR(30),
  EMAIL                           VARCHAR(100),
  HOMEPAGE                        VARCHAR(100),
  CONTATO                         VARCHAR(50),
  CODTIPO                         VARCHAR(10),
  CAMPOLIVRE1                     VARCHAR(100),
  CAMPOLIVRE2                     VARCHAR(100),
  CONTACX                         VARCHAR(20),
  CTCTBRED                        VARCHAR(20),
  CODCLIENTE                      VARCHAR(10),
  ATIVO                           CHAR(1),
  CONSTRAINT PK_FORNECE PRIMARY KEY (CODFORNEC)
);

CREATE TABLE CADFABR (
  CODFABRIC                       VARCHAR(10) NOT NULL,
  DESCRICAO                       VARCHAR(100),
  CGCCPF                          VARCHAR(18),
  CONSTRAINT PK_CADFABR PRIMARY KEY (CODFABRIC)
);

/* The ERP's stock movements. The program never reads them; the login only checks that the table's
   four triggers (below) are active. */
CREATE TABLE MVGERAL (
  CODEMPRESA                      CHAR(2),
  CODPROD                         VARCHAR(6),
  DATAMOV                         DATE,
  QUANTIDADE                      DOUBLE PRECISION
);

/* ---------------------------------------------------------------------------------------------
   Logs, print settings, cash periods, identity and the fiscal-file reminder
   --------------------------------------------------------------------------------------------- */

/* Action log. DATA is written as the text "dd.mm.yyyy hh:nn:ss". */
CREATE TABLE MOVLOG (
  NOMETAB                         VARCHAR(30),
  CHAVE                           VARCHAR(50),
  ACAO                            VARCHAR(20),
  USUARIO                         VARCHAR(10),
  DATA                            DATE,
  HORA                            VARCHAR(8),
  SISTEMA                         VARCHAR(3),
  OBSERVACAO                      VARCHAR(250)
);

/* Text-report print settings per system, report key (branch prefix + 8) and computer
   (or "*DEFAULT*"). The yes/no columns hold "V" or "F". */
CREATE TABLE RELATORP (
  SISTEMA                         VARCHAR(3) NOT NULL,
  OPCAOMENU                       VARCHAR(10) NOT NULL,
  CONFIGLOCAL                     VARCHAR(64) NOT NULL,
  NUMERORELATORIO                 VARCHAR(10),
  TAMANHOFORM                     INTEGER,
  LINHASCABECALHO                 INTEGER,
  LINHASRODAPE                    INTEGER,
  PORTA                           VARCHAR(100),
  IMPRESSORA                      VARCHAR(20),
  COMPRESSAO                      VARCHAR(10),
  NEGRITO                         CHAR(1),
  EXPANDIDO                       CHAR(1),
  XL_P                            CHAR(1),
  ESTILOWINDOWS                   CHAR(1),
  PAISAGEM                        CHAR(1),
  CONSTRAINT PK_RELATORP PRIMARY KEY (SISTEMA, OPCAOMENU, CONFIGLOCAL)
);

/* Factory print settings per system and report key (upper case). */
CREATE TABLE RLPADRAO (
  SISTEMA                         VARCHAR(3),
  OPCAOMENU                       VARCHAR(10),
  TAMANHOFORM                     INTEGER,
  LINHASCABECALHO                 INTEGER,
  LINHASRODAPE                    INTEGER,
  PORTA                           VARCHAR(100),
  IMPRESSORA                      VARCHAR(20),
  COMPRESSAO                      VARCHAR(10),
  NEGRITO                         CHAR(1),
  EXPANDIDO                       CHAR(1),
  XL_P                            CHAR(1)
);

/* Open cash-posting period of a branch (written at login). */
CREATE TABLE PERICXA (
  CODEMPRESA                      CHAR(2),
  DATAINI                         DATE,
  DATAFIM                         DATE
);

/* Opening cash balances (SALDOINICIAL "S"). */
CREATE TABLE SALDOST (
  DATASALDO                       DATE,
  CODEMPRESA                      CHAR(2),
  SALDOINICIAL                    CHAR(1)
);

/* Identity of the database: 32 upper-case hex digits per client code (written at login). */
CREATE TABLE ID_BANCODADOS (
  DATA                            DATE,
  IDBANCO                         CHAR(32),
  CODCLIENTE                      VARCHAR(20)
);

/* Machine register of the web integration. */
CREATE TABLE IGFMAQUINA (
  MAQUINA                         VARCHAR(50)
);

/* Fiscal-file (Sintegra) reminder: configuration per branch, users to remind, months done. */
CREATE TABLE CONFIGURAALERTAFISCAL (
  ID                              INTEGER NOT NULL,
  CODEMPRESA                      VARCHAR(2),
  ATIVO                           INTEGER,
  ALERTASINTEGRA                  INTEGER,
  DIAINICIOALERTA                 INTEGER,
  MESANOINICIOALERTA              VARCHAR(20),
  OPCAOENVIO                      INTEGER,
  NOMEREMETENTE                   VARCHAR(100),
  EMAILORIGEM                     VARCHAR(100),
  SERVIDORSMTP                    VARCHAR(100),
  AUTENTICADO                     INTEGER,
  USUARIOEMAIL                    VARCHAR(100),
  SENHAEMAIL                      VARCHAR(100),
  CRIPTOGRAFIASSL                 INTEGER,
  CONSTRAINT PK_CONFIGURAALERTAFISCAL PRIMARY KEY (ID)
);

CREATE TABLE USUARIOALERTAFISCAL (
  ID                              INTEGER NOT NULL,
  ID_CONFIGURAALERTAFISCAL        INTEGER,
  USUARIO                         VARCHAR(10),
  CONSTRAINT PK_USUARIOALERTAFISCAL PRIMARY KEY (ID)
);

CREATE TABLE LOGALERTAFISCAL (
  ID                              INTEGER NOT NULL,
  CODEMPRESA                      VARCHAR(2),
  MESANO                          VARCHAR(20),
  USUARIO                         VARCHAR(10),
  DATAHORA                        DATE,
  ENVIOUEMAIL                     INTEGER,
  ALERTASINTEGRA                  INTEGER,
  CONSTRAINT PK_LOGALERTAFISCAL PRIMARY KEY (ID)
);

/* ---------------------------------------------------------------------------------------------
   Indexes
   --------------------------------------------------------------------------------------------- */

CREATE INDEX IDX_PRODUTO_DESCRICAO ON PRODUTO (DESCRICAO);
CREATE INDEX IDX_PRODUTO_DESCRICAO2 ON PRODUTO (DESCRICAO2);
CREATE INDEX IDX_PRODUTO_DESCRICAO3 ON PRODUTO (DESCRICAO3);
CREATE INDEX IDX_PRODUTO_DESCRICOES ON PRODUTO (DESCRICAO, DESCRICAO2, DESCRICAO3);
CREATE INDEX IDX_PRODUTO_REFERENCIA ON PRODUTO (REFERENCIA);
CREATE INDEX IDX_PRODUTO_REFFABRICANTE ON PRODUTO (REFFABRICANTE);
CREATE INDEX IDX_PRODUTO_CODCLASFIS ON PRODUTO (CODCLASFIS);
CREATE INDEX IDX_COMPPROD_EMPRESA_PROD ON COMPPROD (CODEMPRESA, CODPROD);
CREATE INDEX IDX_RELPRFO_CODPROD ON RELPRFO (CODPROD);
CREATE INDEX IDX_RELPRFO_UPPER_CODPRODFORNEC ON RELPRFO COMPUTED BY (UPPER(CODPRODFORNEC));
CREATE INDEX IDX_RELACIONAREFANT_ANTIGA ON RELACIONAREFANT (REFERENCIAANTIGA);
CREATE INDEX IDX_CLASFISC_CODIGONCM ON CLASFISC (CODIGONCM);
CREATE INDEX IDX_PRODAPLIC_CODAPLIC ON PRODAPLIC (CODAPLIC);
CREATE INDEX IDX_CADSIMILAR_CODPROD ON CADSIMILAR (CODPROD);
CREATE INDEX IDX_CADSIMILAR_CODPROD2 ON CADSIMILAR (CODPROD2);
CREATE INDEX IDX_LOTES_EMPRESA_PROD ON LOTES (CODEMPRESA, CODPROD);
CREATE INDEX IDX_LOTES_CODPROD ON LOTES (CODPROD);
CREATE INDEX IDX_OCITENS_ITEM_EMPRESA ON OCITENS (CODITEM, CODEMPRESA);
CREATE INDEX IDX_SUBGRADE_CODSUBGRADE ON SUBGRADE (CODSUBGRADE);
CREATE INDEX IDX_PRODIMG_CODPROD ON PRODIMG (CODPROD);
CREATE INDEX IDX_RELACAOLOCPROD_EMP_PROD ON RELACAOLOCALIZACAOPRODUTO (CODEMPRESA, CODPROD);
CREATE INDEX IDX_FORNECE_NOME ON FORNECE (NOME);
CREATE INDEX IDX_FORNECE_NOMEFANTASIA ON FORNECE (NOMEFANTASIA);
CREATE INDEX IDX_FORNECE_CGCCPF ON FORNECE (CGCCPF);
CREATE INDEX IDX_MOVLOG_NOMETAB ON MOVLOG (NOMETAB);

/* ---------------------------------------------------------------------------------------------
   Routines. PALTERA_CONTEXTO: the login calls it after every successful login when it exists; the
   ERP's version records the session in context variables, the fixture's does nothing. The four
   MVGERAL triggers stand for the ERP's stock-movement triggers; the fixture's do nothing.
   SUBSTR(text, first, last): the product queries split grade codes with it. The ERP declares
   the ib_udf external function of that name; Debian's Firebird refuses UDFs (UdfAccess = None),
   so the fixture has a PSQL function with the same meaning: the characters from position first
   to position last (1-based, inclusive, last cut to the length), an empty text when first is
   below 1, beyond the text or after last, NULL for NULL.
   --------------------------------------------------------------------------------------------- */

SET TERM ^ ;

CREATE FUNCTION SUBSTR (
  TEXTO                           VARCHAR(255),
  INICIO                          SMALLINT,
  FIM                             SMALLINT)
RETURNS VARCHAR(255)
AS
  DECLARE VARIABLE TAMANHO INTEGER;
  DECLARE VARIABLE ULTIMO INTEGER;
BEGIN
  IF (TEXTO IS NULL OR INICIO IS NULL OR FIM IS NULL) THEN
    RETURN NULL;
  TAMANHO = CHAR_LENGTH(TEXTO);
  IF (TAMANHO = 0 OR INICIO > FIM OR INICIO < 1 OR FIM < 1 OR INICIO > TAMANHO) THEN
    RETURN '';
  ULTIMO = FIM;
  IF (ULTIMO > TAMANHO) THEN
    ULTIMO = TAMANHO;
  RETURN SUBSTRING(TEXTO FROM INICIO FOR ULTIMO - INICIO + 1);
END^

CREATE TRIGGER MVGERAL_BI0 FOR MVGERAL ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
END^

CREATE TRIGGER MVGERAL_AI0 FOR MVGERAL ACTIVE AFTER INSERT POSITION 0 AS
BEGIN
END^

CREATE TRIGGER MVGERAL_AU0 FOR MVGERAL ACTIVE AFTER UPDATE POSITION 0 AS
BEGIN
END^

CREATE TRIGGER MVGERAL_AD0 FOR MVGERAL ACTIVE AFTER DELETE POSITION 0 AS
BEGIN
END^

CREATE PROCEDURE PALTERA_CONTEXTO (
  USUARIO                         VARCHAR(10),
  FILIAL                          VARCHAR(2),
  TITULO                          VARCHAR(100))
AS
BEGIN
END^

SET TERM ; ^
