-- Demo store database, SQLite.
-- Split rule: every statement ends with ';' at the end of a line and no other line does; lines
-- starting with '--' are comments. EsquemaLoja splits on that rule.
-- Types: money is an integer count of ten-thousandths (12.34 is 123400), never REAL; quantities and
-- percentage rates are REAL; dates and times are text 'yyyy-MM-dd HH:mm:ss' (a date alone is
-- 'yyyy-MM-dd 00:00:00'); flags are 0/1. "Key" and "Value" of TabConfig2 are quoted to keep their case.
-- TabCFe.XML is UTF-8 text: the SAT's document is UTF-8, so it reads back byte for byte.

-- product
create table tabest1 (
  Controle INTEGER PRIMARY KEY AUTOINCREMENT,
  codigo varchar(20),
  produto varchar(60),
  unidade varchar(6),
  precovenda integer,
  precocusto integer,
  quantidade real,
  fabricante varchar(40),
  inativo smallint,
  cst varchar(3),
  icms real,
  codipi varchar(10),
  cEan varchar(14),
  cEanTrib varchar(14),
  BaseCalculo real,
  cest varchar(9),
  origem varchar(2),
  foto blob,
  DescricaoBusca varchar(60)
);

-- stock entry (goods returned in an exchange)
create table tabest2a (
  Controle INTEGER PRIMARY KEY AUTOINCREMENT,
  data text,
  lkuser integer,
  tipo varchar(1),
  lkcliente integer,
  obs text
);

-- stock entry line, also an expiry lot
create table tabest2b (
  Controle INTEGER PRIMARY KEY AUTOINCREMENT,
  datainc text,
  lkest2a integer,
  lkproduto integer,
  quantidade real,
  total integer,
  Saiu real,
  Validade text
);

-- order (sale header)
create table tabest3a (
  Controle INTEGER PRIMARY KEY AUTOINCREMENT,
  Data text,
  Hora text,
  Venda smallint,
  LkReceb integer,
  LkUser integer,
  LkTipo integer,
  LkVendedor integer,
  LkCliente integer,
  obs text,
  ComissaoVend real,
  ValorFrete integer,
  pedido integer,
  nota integer,
  NumCF integer,
  serie varchar(5),
  TipoDoc varchar(2),
  DataNota text,
  Cancelada smallint
);

-- order line
create table tabest3b (
  Controle INTEGER PRIMARY KEY AUTOINCREMENT,
  datainc text,
  lkest3a integer,
  lkproduto integer,
  quantidade real,
  totvenda integer,
  total integer,
  lucro integer,
  acrescimo integer
);

-- payment of an order
create table tabest3r (
  Controle INTEGER PRIMARY KEY AUTOINCREMENT,
  LkEst3a integer,
  LkEst7 integer,
  Valor integer,
  pgTroco integer
);

-- stored quote
create table tabest4 (
  Controle INTEGER PRIMARY KEY AUTOINCREMENT,
  Data text,
  LkCliente integer,
  lkVendedor integer,
  obs text
);

-- quote line
create table tabest5 (
  Controle INTEGER PRIMARY KEY AUTOINCREMENT,
  LkOrcamento integer,
  LkProduto integer,
  Produto varchar(60),
  Quantidade real,
  Total integer,
  vlunit integer,
  vlunitorig integer
);

-- payment method
create table tabest7 (
  Controle INTEGER PRIMARY KEY AUTOINCREMENT,
  recebimento varchar(40),
  fixo smallint
);

-- card payment
create table tabcar1 (
  Controle INTEGER PRIMARY KEY AUTOINCREMENT,
  Data text,
  Hora text,
  Valor integer,
  Autoriza varchar(30),
  LkCartao integer,
  NumCard varchar(30),
  Validade varchar(7),
  Parcelas integer,
  ParcLoja smallint,
  LkCliente integer,
  LkEst3a integer,
  Nome varchar(60)
);

-- card brand
create table tabcart (
  Controle INTEGER PRIMARY KEY AUTOINCREMENT,
  cartao varchar(30)
);

-- customer
create table tabcli (
  Controle INTEGER PRIMARY KEY AUTOINCREMENT,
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
  LimiteCred integer,
  data text,
  lkuserinc integer,
  foto blob
);

-- receivable instalment
create table tabcr1 (
  Controle INTEGER PRIMARY KEY AUTOINCREMENT,
  data text,
  numdoc varchar(20),
  devedor varchar(60),
  lkcliente integer,
  tagcliente smallint,
  valor integer,
  divida integer,
  vencimento text,
  origem varchar(40),
  tipocobra varchar(20),
  parcela varchar(10),
  local varchar(20),
  lkest3a integer,
  juros real,
  lkbanco integer,
  taxa integer
);

-- cheque
create table tabchq1 (
  Controle INTEGER PRIMARY KEY AUTOINCREMENT,
  lkcliente integer,
  Valor integer
);

-- bank or collection account
create table tabbanco (
  Controle INTEGER PRIMARY KEY AUTOINCREMENT,
  banco varchar(60),
  taxa integer,
  inicial varchar(20)
);

-- cash-book entry
create table tabcx1 (
  Controle INTEGER PRIMARY KEY AUTOINCREMENT,
  data text,
  historico varchar(60),
  numdoc varchar(20),
  valor integer,
  operacao varchar(1),
  lkconta integer,
  lkcaixa integer,
  lkuser integer,
  lkest3a integer,
  datalanc text
);

-- cash-book account
create table tabcx2 (
  Controle INTEGER PRIMARY KEY AUTOINCREMENT,
  operacao varchar(1),
  Descricao varchar(60)
);

-- cash box
create table tabcx3 (
  Controle INTEGER PRIMARY KEY AUTOINCREMENT,
  saldo integer,
  Descricao varchar(60),
  Inativo smallint
);

-- exchange
create table tabtrocas (
  Controle INTEGER PRIMARY KEY AUTOINCREMENT,
  datahora text,
  lkuser integer,
  lkest2a integer,
  lkest3a integer,
  lkcli integer
);

-- salesperson
create table tabvend (
  Controle INTEGER PRIMARY KEY AUTOINCREMENT,
  nome varchar(60),
  comissao real,
  tipo varchar(20)
);

-- user
create table tabuser (
  Controle INTEGER PRIMARY KEY AUTOINCREMENT,
  nome varchar(30),
  senha varchar(10),
  nivel smallint,
  inativo smallint,
  PVAltPreco smallint,
  DescMax real,
  LkVend integer,
  PVCancItem smallint,
  PVCancVenda smallint,
  PvLibDev smallint
);

-- issued CF-e
create table TabCFe (
  Controle INTEGER PRIMARY KEY AUTOINCREMENT,
  LkEst3a integer,
  DataHora text,
  XML text,
  AMBIENTE smallint,
  Recibo varchar(40),
  numero integer,
  CHAVE varchar(50),
  Emitido text,
  Sessao integer,
  Cancelado text
);

-- CFOP for a CST or CSOSN
create table tabcstcfop (
  Controle INTEGER PRIMARY KEY AUTOINCREMENT,
  cst varchar(3),
  cfop varchar(5)
);

-- configuration set
create table TabConfig1 (
  Controle INTEGER PRIMARY KEY AUTOINCREMENT,
  Descricao varchar(60)
);

-- key/value row of a configuration set
create table TabConfig2 (
  Controle INTEGER PRIMARY KEY AUTOINCREMENT,
  LkConfig1 integer,
  "Key" varchar(60),
  "Value" varchar(250)
);

-- section/ident/value setting; duplicates are possible, so no unique key
create table TABKOVAINI (
  Controle INTEGER PRIMARY KEY AUTOINCREMENT,
  Secao varchar(60),
  Ident varchar(60),
  Valor varchar(60)
);

-- access-log record of one run (IP is added by a separate statement)
create table TABLOG (
  Controle INTEGER PRIMARY KEY AUTOINCREMENT,
  Data text,
  Inicio text,
  Fim text,
  LkUser integer,
  Nivel smallint,
  Estacao varchar(60),
  Acoes text
);

-- e-mail sent or failed
create table tabmail (
  Controle INTEGER PRIMARY KEY AUTOINCREMENT,
  data text,
  hora text,
  tipo varchar(1),
  status varchar(1),
  mensagem text,
  endereco varchar(250),
  assunto varchar(100),
  anexos integer,
  lkcliente integer,
  tpConteudo varchar(10)
);

-- stored text or image
create table tabarquivos (
  Controle INTEGER PRIMARY KEY AUTOINCREMENT,
  ident varchar(30),
  texto text,
  imagem blob
);

-- Kept apart so that a store without it can be built (the program adds it when missing).
alter table TABLOG add IP varchar(45);

create index ix_tabest1_codigo on tabest1 (codigo);
create index ix_tabest1_codigo_upper on tabest1 (upper(codigo));
create index ix_tabest1_cean on tabest1 (cEan);
create index ix_tabest1_produto on tabest1 (produto);
-- DescricaoBusca: produto in capitals without accents, kept by these triggers whoever writes
-- (the same statements the program's dialect writes; two steps, as one nested expression of every
-- accented letter overflows SQLite's parser), indexed for the product search.
create trigger tg_tabest1_busca_inc after insert on tabest1
  begin update tabest1 set DescricaoBusca =
  upper(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(new.produto
    , 'á', 'A'), 'à', 'A'), 'â', 'A'), 'ã', 'A'), 'ä', 'A'), 'é', 'E'), 'è', 'E'), 'ê', 'E')
    , 'ë', 'E'), 'í', 'I'), 'ì', 'I'), 'î', 'I'), 'ï', 'I'), 'ó', 'O'), 'ò', 'O'), 'ô', 'O')
    , 'õ', 'O'), 'ö', 'O'), 'ú', 'U'), 'ù', 'U'), 'û', 'U'), 'ü', 'U'), 'ç', 'C'), 'ñ', 'N'))
  where Controle = new.Controle; update tabest1 set DescricaoBusca =
  upper(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(DescricaoBusca
    , 'Á', 'A'), 'À', 'A'), 'Â', 'A'), 'Ã', 'A'), 'Ä', 'A'), 'É', 'E'), 'È', 'E'), 'Ê', 'E')
    , 'Ë', 'E'), 'Í', 'I'), 'Ì', 'I'), 'Î', 'I'), 'Ï', 'I'), 'Ó', 'O'), 'Ò', 'O'), 'Ô', 'O')
    , 'Õ', 'O'), 'Ö', 'O'), 'Ú', 'U'), 'Ù', 'U'), 'Û', 'U'), 'Ü', 'U'), 'Ç', 'C'), 'Ñ', 'N'))
  where Controle = new.Controle; end;
create trigger tg_tabest1_busca_alt after update of produto on tabest1
  begin update tabest1 set DescricaoBusca =
  upper(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(new.produto
    , 'á', 'A'), 'à', 'A'), 'â', 'A'), 'ã', 'A'), 'ä', 'A'), 'é', 'E'), 'è', 'E'), 'ê', 'E')
    , 'ë', 'E'), 'í', 'I'), 'ì', 'I'), 'î', 'I'), 'ï', 'I'), 'ó', 'O'), 'ò', 'O'), 'ô', 'O')
    , 'õ', 'O'), 'ö', 'O'), 'ú', 'U'), 'ù', 'U'), 'û', 'U'), 'ü', 'U'), 'ç', 'C'), 'ñ', 'N'))
  where Controle = new.Controle; update tabest1 set DescricaoBusca =
  upper(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(DescricaoBusca
    , 'Á', 'A'), 'À', 'A'), 'Â', 'A'), 'Ã', 'A'), 'Ä', 'A'), 'É', 'E'), 'È', 'E'), 'Ê', 'E')
    , 'Ë', 'E'), 'Í', 'I'), 'Ì', 'I'), 'Î', 'I'), 'Ï', 'I'), 'Ó', 'O'), 'Ò', 'O'), 'Ô', 'O')
    , 'Õ', 'O'), 'Ö', 'O'), 'Ú', 'U'), 'Ù', 'U'), 'Û', 'U'), 'Ü', 'U'), 'Ç', 'C'), 'Ñ', 'N'))
  where Controle = new.Controle; end;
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
create index ix_tabkovaini_secao on TABKOVAINI (upper(Secao), upper(Ident));
create index ix_tabarquivos_ident on tabarquivos (ident);
