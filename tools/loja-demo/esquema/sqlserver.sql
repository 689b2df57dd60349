-- Demo store database, Microsoft SQL Server.
-- Split rule: every statement ends with ';' at the end of a line and no other line does; lines
-- starting with '--' are comments. EsquemaLoja splits on that rule (no GO batches).
-- "Key" and "Value" of TabConfig2 are quoted (QUOTED_IDENTIFIER ON, the ODBC default).
-- Types: money; quantities numeric(15,3); percentage rates numeric(9,4); dates and times datetime;
-- flags smallint 0/1. TabCFe.XML is nvarchar(max) so that no character of the UTF-8 document is
-- lost to the database's code page.

-- product
create table tabest1 (
  Controle int identity(1,1) primary key,
  codigo varchar(20),
  produto varchar(60),
  unidade varchar(6),
  precovenda money,
  precocusto money,
  quantidade numeric(15,3),
  fabricante varchar(40),
  inativo smallint,
  cst varchar(3),
  icms numeric(9,4),
  codipi varchar(10),
  cEan varchar(14),
  cEanTrib varchar(14),
  BaseCalculo numeric(9,4),
  cest varchar(9),
  origem varchar(2),
  foto varbinary(max),
  -- produto in upper case without accents, computed, so every writer keeps it
  DescricaoBusca as cast(
  upper(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(produto collate Latin1_General_BIN
    , 'á', 'A'), 'à', 'A'), 'â', 'A'), 'ã', 'A'), 'ä', 'A'), 'é', 'E'), 'è', 'E'), 'ê', 'E')
    , 'ë', 'E'), 'í', 'I'), 'ì', 'I'), 'î', 'I'), 'ï', 'I'), 'ó', 'O'), 'ò', 'O'), 'ô', 'O')
    , 'õ', 'O'), 'ö', 'O'), 'ú', 'U'), 'ù', 'U'), 'û', 'U'), 'ü', 'U'), 'ç', 'C'), 'ñ', 'N')
    , 'Á', 'A'), 'À', 'A'), 'Â', 'A'), 'Ã', 'A'), 'Ä', 'A'), 'É', 'E'), 'È', 'E'), 'Ê', 'E')
    , 'Ë', 'E'), 'Í', 'I'), 'Ì', 'I'), 'Î', 'I'), 'Ï', 'I'), 'Ó', 'O'), 'Ò', 'O'), 'Ô', 'O')
    , 'Õ', 'O'), 'Ö', 'O'), 'Ú', 'U'), 'Ù', 'U'), 'Û', 'U'), 'Ü', 'U'), 'Ç', 'C'), 'Ñ', 'N'))
  as varchar(60)) persisted
);

-- stock entry (goods returned in an exchange)
create table tabest2a (
  Controle int identity(1,1) primary key,
  data datetime,
  lkuser int,
  tipo varchar(1),
  lkcliente int,
  obs varchar(max)
);

-- stock entry line, also an expiry lot
create table tabest2b (
  Controle int identity(1,1) primary key,
  datainc datetime,
  lkest2a int,
  lkproduto int,
  quantidade numeric(15,3),
  total money,
  Saiu numeric(15,3),
  Validade datetime
);

-- order (sale header)
create table tabest3a (
  Controle int identity(1,1) primary key,
  Data datetime,
  Hora datetime,
  Venda smallint,
  LkReceb int,
  LkUser int,
  LkTipo int,
  LkVendedor int,
  LkCliente int,
  obs varchar(max),
  ComissaoVend numeric(9,4),
  ValorFrete money,
  pedido int,
  nota int,
  NumCF int,
  serie varchar(5),
  TipoDoc varchar(2),
  DataNota datetime,
  Cancelada smallint
);

-- order line
create table tabest3b (
  Controle int identity(1,1) primary key,
  datainc datetime,
  lkest3a int,
  lkproduto int,
  quantidade numeric(15,3),
  totvenda money,
  total money,
  lucro money,
  acrescimo money
);

-- payment of an order
create table tabest3r (
  Controle int identity(1,1) primary key,
  LkEst3a int,
  LkEst7 int,
  Valor money,
  pgTroco money
);

-- stored quote
create table tabest4 (
  Controle int identity(1,1) primary key,
  Data datetime,
  LkCliente int,
  lkVendedor int,
  obs varchar(max)
);

-- quote line
create table tabest5 (
  Controle int identity(1,1) primary key,
  LkOrcamento int,
  LkProduto int,
  Produto varchar(60),
  Quantidade numeric(15,3),
  Total money,
  vlunit money,
  vlunitorig money
);

-- payment method
create table tabest7 (
  Controle int identity(1,1) primary key,
  recebimento varchar(40),
  fixo smallint
);

-- card payment
create table tabcar1 (
  Controle int identity(1,1) primary key,
  Data datetime,
  Hora datetime,
  Valor money,
  Autoriza varchar(30),
  LkCartao int,
  NumCard varchar(30),
  Validade varchar(7),
  Parcelas int,
  ParcLoja smallint,
  LkCliente int,
  LkEst3a int,
  Nome varchar(60)
);

-- card brand
create table tabcart (
  Controle int identity(1,1) primary key,
  cartao varchar(30)
);

-- customer
create table tabcli (
  Controle int identity(1,1) primary key,
  codigo varchar(10),
  nome varchar(60),
  cgc varchar(18),
  tagfisica smallint,
  identidade varchar(20),
  insc varchar(20),
  endereco varchar(60),
  endnumero varchar(10),
  endcomplemento varchar(60),
  bairro varchar(60),
  cidade varchar(60),
  estado varchar(2),
  cep varchar(9),
  telefone varchar(20),
  celular varchar(20),
  email varchar(100),
  LimiteCred money,
  data datetime,
  lkuserinc int,
  foto varbinary(max)
);

-- receivable instalment
create table tabcr1 (
  Controle int identity(1,1) primary key,
  data datetime,
  numdoc varchar(20),
  devedor varchar(60),
  lkcliente int,
  tagcliente smallint,
  valor money,
  divida money,
  vencimento datetime,
  origem varchar(40),
  tipocobra varchar(20),
  parcela varchar(10),
  local varchar(20),
  lkest3a int,
  juros numeric(9,4),
  lkbanco int,
  taxa money
);

-- cheque
create table tabchq1 (
  Controle int identity(1,1) primary key,
  lkcliente int,
  Valor money
);

-- bank or collection account
create table tabbanco (
  Controle int identity(1,1) primary key,
  banco varchar(60),
  taxa money,
  inicial varchar(20)
);

-- cash-book entry
create table tabcx1 (
  Controle int identity(1,1) primary key,
  data datetime,
  historico varchar(60),
  numdoc varchar(20),
  valor money,
  operacao varchar(1),
  lkconta int,
  lkcaixa int,
  lkuser int,
  lkest3a int,
  datalanc datetime
);

-- cash-book account
create table tabcx2 (
  Controle int identity(1,1) primary key,
  operacao varchar(1),
  Descricao varchar(60)
);

-- cash box
create table tabcx3 (
  Controle int identity(1,1) primary key,
  saldo money,
  Descricao varchar(60),
  Inativo smallint
);

-- exchange
create table tabtrocas (
  Controle int identity(1,1) primary key,
  datahora datetime,
  lkuser int,
  lkest2a int,
  lkest3a int,
  lkcli int
);

-- salesperson
create table tabvend (
  Controle int identity(1,1) primary key,
  nome varchar(60),
  comissao numeric(9,4),
  tipo varchar(20)
);

-- user
create table tabuser (
  Controle int identity(1,1) primary key,
  nome varchar(30),
  senha varchar(10),
  nivel smallint,
  inativo smallint,
  PVAltPreco smallint,
  DescMax numeric(9,4),
  LkVend int,
  PVCancItem smallint,
  PVCancVenda smallint,
  PvLibDev smallint
);

-- issued CF-e
create table TabCFe (
  Controle int identity(1,1) primary key,
  LkEst3a int,
  DataHora datetime,
  XML nvarchar(max),
  AMBIENTE smallint,
  Recibo varchar(40),
  numero int,
  CHAVE varchar(50),
  Emitido datetime,
  Sessao int,
  Cancelado datetime
);

-- CFOP for a CST or CSOSN
create table tabcstcfop (
  Controle int identity(1,1) primary key,
  cst varchar(3),
  cfop varchar(5)
);

-- configuration set
create table TabConfig1 (
  Controle int identity(1,1) primary key,
  Descricao varchar(60)
);

-- key/value row of a configuration set
create table TabConfig2 (
  Controle int identity(1,1) primary key,
  LkConfig1 int,
  "Key" varchar(60),
  "Value" varchar(250)
);

-- section/ident/value setting; duplicates are possible, so no unique key
create table TABKOVAINI (
  Controle int identity(1,1) primary key,
  Secao varchar(60),
  Ident varchar(60),
  Valor varchar(60)
);

-- access-log record of one run (IP is added by a separate statement)
create table TABLOG (
  Controle int identity(1,1) primary key,
  Data datetime,
  Inicio datetime,
  Fim datetime,
  LkUser int,
  Nivel smallint,
  Estacao varchar(60),
  Acoes varchar(max)
);

-- e-mail sent or failed
create table tabmail (
  Controle int identity(1,1) primary key,
  data datetime,
  hora datetime,
  tipo varchar(1),
  status varchar(1),
  mensagem varchar(max),
  endereco varchar(250),
  assunto varchar(100),
  anexos int,
  lkcliente int,
  tpConteudo varchar(10)
);

-- stored text or image
create table tabarquivos (
  Controle int identity(1,1) primary key,
  ident varchar(30),
  texto varchar(max),
  imagem varbinary(max)
);

-- Kept apart so that a store without it can be built (the program adds it when missing).
alter table TABLOG add IP varchar(45);

create index ix_tabest1_codigo on tabest1 (codigo);
create index ix_tabest1_cean on tabest1 (cEan);
create index ix_tabest1_produto on tabest1 (produto);
create index ix_tabest1_descricaobusca on tabest1 (DescricaoBusca, Controle, inativo, codigo);
create index ix_tabest2b_lkproduto on tabest2b (lkproduto);
create index ix_tabest2b_lkest2a on tabest2b (lkest2a);
create index ix_tabest3a_nota on tabest3a (nota);
create index ix_tabest3a_lkcliente on tabest3a (LkCliente);
create index ix_tabest3b_lkest3a on tabest3b (lkest3a);
create index ix_tabest3r_lkest3a on tabest3r (LkEst3a);
create index ix_tabest5_lkorcamento on tabest5 (LkOrcamento);
create index ix_tabcar1_lkest3a on tabcar1 (LkEst3a);
create index ix_tabcli_cgc on tabcli (cgc);
create index ix_tabcli_codigo on tabcli (codigo);
create index ix_tabcli_nome on tabcli (nome);
create index ix_tabcr1_lkcliente on tabcr1 (lkcliente);
create index ix_tabcr1_lkbanco on tabcr1 (lkbanco, numdoc);
create index ix_tabchq1_lkcliente on tabchq1 (lkcliente);
create index ix_tabtrocas_lkest3a on tabtrocas (lkest3a);
create index ix_tabcfe_lkest3a on TabCFe (LkEst3a);
create index ix_tabcfe_chave on TabCFe (CHAVE);
-- at most one live (not cancelled) CF-e row per order
create unique index ux_tabcfe_pedido_vivo on TabCFe (LkEst3a) where Cancelado is null;
create index ix_tabcfe_emitido on TabCFe (Emitido);
create index ix_tabcstcfop_cst on tabcstcfop (cst);
create index ix_tabconfig2_key on TabConfig2 (LkConfig1, "Key");
create index ix_tabkovaini_secao on TABKOVAINI (Secao, Ident);
create index ix_tabarquivos_ident on tabarquivos (ident);
