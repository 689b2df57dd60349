/* A payment library that exports the start but not the transaction: the client must refuse it. */
short PW_iInit(const char* pasta) {
    (void)pasta;
    return 0;
}
