/* Control of the dictionary component written in C: what it received, what is still held. */
#pragma once

#ifdef __cplusplus
extern "C"
{
#endif

    /* Forgets the loaded file, the calls received and the references handed out. */
    void ForeignReset(void);

    /* The calls received since the reset, in order, each followed by one blank, for example
       "GetQTXIDicMgr Init(1) Release(manager) ". A call on an object that is not the one the
       method belongs to shows as "Init(stranger) ". */
    const char* ForeignCalls(void);

    /* References handed to callers and not yet released, over all objects. */
    int ForeignOutstanding(void);

#ifdef __cplusplus
}
#endif
