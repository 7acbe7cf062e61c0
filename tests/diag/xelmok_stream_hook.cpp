// Test-only module "XELMOK_STREAM": its presence alone switches the debug object on outside a
// development stage. The library only looks the hook up and never calls it.
extern "C" __attribute__((visibility("default"))) void xelmok_stream_hook() {}
