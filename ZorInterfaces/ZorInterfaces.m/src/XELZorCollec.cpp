// XELZorCollec: the content-handling flag of every handle.
#include "XELZorCollec.h"

XELZorCollec::XELZorCollec(ContentHandling iHandling) : _content(iHandling) {}

XELZorCollec::XELZorCollec(const XELZorCollec& iOther) : _content(iOther._content) {}

XELZorCollec::ContentHandling XELZorCollec::Mutable() const { return _content; }

void XELZorCollec::_Assign(ContentHandling iHandling) { _content = iHandling; }
