# GDB pretty-printers for the ZorInterfaces containers and their iterator.
#
# A handle prints as its view (ReadOnly or ReadWrite), the number of other handles sharing its
# body, its size and its elements; the maps print key => value pairs. An element held in place
# (an element policy with _Get) prints as the pointer its slot holds; one kept out of line (no
# _Get) as the address of its block (of its slot, in a vector), which is what the containers'
# iterators give for it. An iterator prints as the kind of container it walks and its position:
# an index in a vector, the element elsewhere. A typed container (XELZorTyped::) prints as its
# elements of type T, the maps as key => value pairs (see "Typed containers" below).
#
# The bodies' fields come from the library's debug information. The list and hash bodies share
# one ring of element nodes (_head, _Size); of the hash body only the ring and the reference
# count are read. No function of the program is
# called, so the printers work on core files as well.
#
# Load: automatically with the library (the installed auto-load script), or by hand:
#   (gdb) source <path>/zorinterfaces_printers.py
# Raw fields, bypassing the printers: print/r <expression>

import re

import gdb
import gdb.printing

_VIEWS = {0: "ReadOnly", 1: "ReadWrite"}


class _Unreadable(Exception):
    """A body that cannot be read: no debug information for its type, or memory not mapped."""


def _void_p():
    return gdb.lookup_type("void").pointer()


def _word(address):
    """The pointer-sized word at an address, as a void*."""
    return gdb.Value(address).cast(_void_p().pointer()).dereference()


def _operation(value):
    """The function address of a member-function pointer and the symbol gdb names for it;
    (0, "") when it is empty. Read from gdb's text of the value, so values that are not in the
    inferior's memory (a function's result) serve as well."""
    match = re.search(r"\) (0x[0-9a-f]+)(?: <([^>]*)>)?$", value.format_string(raw=True))
    if match is None:
        return 0, ""
    return int(match.group(1), 16), match.group(2) or ""


def _complete(pointer, type_name):
    """The object a body pointer designates, typed by the library's full definition."""
    try:
        body_type = gdb.lookup_type(type_name)
        value = pointer.cast(body_type.pointer()).dereference()
        value.fetch_lazy()
        return value
    except gdb.MemoryError:
        raise _Unreadable("body 0x%x unreadable" % int(pointer))
    except gdb.error:
        raise _Unreadable("no debug information for %s" % type_name)


def _innermost(policy):
    """The policy at the end of a policy's _inner chain, which gives the element size."""
    seen = 0
    while int(policy["_inner"]) != 0 and seen < 64:
        policy = policy["_inner"].dereference()
        seen += 1
    return policy


def _in_blocks(policy):
    return int(policy["_Get"]) == 0


def _pair_policy(policy):
    """The pair policy a map's element policy wraps, or None."""
    inner = policy["_inner"]
    if int(inner) == 0:
        return None
    try:
        pair_type = gdb.lookup_type("XELZorPairAllocator")
    except gdb.error:
        return None
    if inner.dynamic_type.target().strip_typedefs().tag != pair_type.tag:
        return None
    return inner.cast(pair_type.pointer()).dereference()


def _list_nodes(body):
    """The element nodes of a list body, first to last; at most _Size of them."""
    head = body["_head"]
    node = head["_next"]
    for _ in range(int(body["_Size"])):
        if int(node) == 0 or node == head:
            return
        yield node
        node = node["_next"]


def _pair(block):
    """The key word and the value word of a pair block."""
    return _word(int(block)), _word(int(block) + _void_p().sizeof)


class _HandlePrinter:
    """Common part of the handle printers: view, share count, size, elements."""

    name = None  # the handle class
    body_member = None  # the handle's body pointer
    body_type = None  # the body class

    def __init__(self, value):
        self._handle = value
        self._body = None
        self._problem = None
        pointer = value[self.body_member]["_const"]
        if int(pointer) == 0:
            self._problem = "no body"
            return
        try:
            self._body = _complete(pointer, self.body_type)
            self.details(self._body)
        except _Unreadable as problem:
            self._body = None
            self._problem = "%s at 0x%x" % (problem, int(pointer))
        except gdb.MemoryError:
            self._body = None
            self._problem = "body 0x%x unreadable" % int(pointer)
        except gdb.error as problem:
            self._body = None
            self._problem = "%s in body 0x%x" % (problem, int(pointer))

    def to_string(self):
        if self._body is None:
            return "%s (%s)" % (self.name, self._problem)
        content = int(self._handle["_content"])
        notes = [_VIEWS.get(content, "content %d" % content), "shared %d" % (int(self._body["_refCount"]) - 1)]
        notes += self.notes()
        return "%s (%s) of size %s" % (self.name, ", ".join(notes), self.size_text())

    def children(self):
        if self._body is None:
            return iter(())
        return self.elements()

    def display_hint(self):
        return "array"

    def notes(self):
        return []


class VectorPrinter(_HandlePrinter):
    name = "XELZorVector"
    body_member = "_vector"
    body_type = "_XELZorVector"

    def details(self, body):
        policy = body["_allocator"]
        self._size_of = int(_innermost(policy)["_ElemSize"])
        self._in_blocks = _in_blocks(policy)
        first = int(body["_first"])
        self._first = first
        if first == 0 or self._size_of == 0:
            self._count = self._capacity = 0
        else:
            self._count = (int(body["_last"]) - first) // self._size_of
            self._capacity = (int(body["_end"]) - first) // self._size_of

    def notes(self):
        return ["slot addresses"] if self._in_blocks else []

    def size_text(self):
        return "%d, capacity %d" % (self._count, self._capacity)

    def elements(self):
        for index in range(self._count):
            slot = self._first + index * self._size_of
            # Without _Get the vector gives the slot's address for an element.
            value = gdb.Value(slot).cast(_void_p()) if self._in_blocks else _word(slot)
            yield "[%d]" % index, value


class ListPrinter(_HandlePrinter):
    name = "XELZorList"
    body_member = "_list"
    body_type = "_XELZorList"

    def ring(self, body):
        return body

    def details(self, body):
        self._ring = self.ring(body)
        self._in_blocks = _in_blocks(self._ring["_allocator"])

    def notes(self):
        return ["elements in blocks"] if self._in_blocks else []

    def size_text(self):
        return "%d" % int(self._ring["_Size"])

    def elements(self):
        for index, node in enumerate(_list_nodes(self._ring)):
            yield "[%d]" % index, node["_value"]


class HashPrinter(ListPrinter):
    name = "XELZorHash"
    body_member = "_hash"
    body_type = "_XELZorHash"

    def ring(self, body):
        return body


class HashMapPrinter(HashPrinter):
    name = "XELZorHashMap"

    def details(self, body):
        HashPrinter.details(self, body)
        self._sides = []
        pair = _pair_policy(self._ring["_allocator"])
        if pair is not None:
            if _in_blocks(pair["_keyAllocator"]):
                self._sides.append("keys in blocks")
            if _in_blocks(pair["_valueAllocator"]):
                self._sides.append("values in blocks")

    def notes(self):
        return self._sides

    def elements(self):
        for index, node in enumerate(_list_nodes(self._ring)):
            key, value = _pair(node["_value"])
            yield "[%d].key" % index, key
            yield "[%d].value" % index, value

    def display_hint(self):
        return "map"


class HashMultiMapPrinter(HashMapPrinter):
    name = "XELZorHashMultiMap"


def _body_tag(iterator):
    """The class of the body an iterator walks, by the dynamic type of its _collec, else by the
    symbol of its _Next function; None when neither tells."""
    try:
        tag = iterator["_collec"].dynamic_type.target().strip_typedefs().tag
        if tag in ("_XELZorVector", "_XELZorList", "_XELZorHash"):
            return tag
    except gdb.error:
        pass
    text = _operation(iterator["_Next"])[1]
    if text.startswith("_XELZorVector::"):
        return "_XELZorVector"
    if text.startswith("_XELZorRing::"):
        return "_XELZorRing"
    return None


def _owned_by_hash(collec):
    """Whether a ring body is a hash body: its nodes are hash nodes, larger than a ring node
    (read from the ring itself, never from memory around it)."""
    try:
        body = _complete(collec, "_XELZorRing")
        return int(body["_nodeSize"]) > gdb.lookup_type("_XELZorListNode").sizeof
    except (_Unreadable, gdb.error, KeyError):
        return False


class IteratorPrinter:
    """An iterator: empty, or the kind of container it walks and its position."""

    def __init__(self, value):
        self._it = value

    def to_string(self):
        collec = self._it["_collec"]
        if int(collec) == 0:
            return "XELZorIterator empty"
        node = int(self._it["_node"])
        const = " (const)" if _operation(self._it["_Assign"])[0] == 0 else ""
        tag = _body_tag(self._it)
        if tag is None:
            return "XELZorIterator%s on body 0x%x at node 0x%x" % (const, int(collec), node)
        if tag == "_XELZorVector":
            kind = "vector"
        elif tag == "_XELZorHash" or (tag == "_XELZorRing" and _owned_by_hash(collec)):
            kind = "hash"
        else:
            kind = "list"
        try:
            position = self._position(kind, _complete(collec, tag), node)
        except (_Unreadable, gdb.MemoryError) as problem:
            position = "at node 0x%x (%s)" % (node, problem)
        return "XELZorIterator%s on %s %s" % (const, kind, position)

    def _position(self, kind, body, node):
        if kind == "vector":
            size_of = int(_innermost(body["_allocator"])["_ElemSize"])
            first = int(body["_first"])
            index = (node - first) // size_of if size_of else 0
            if node == int(body["_last"]):
                return "at End (index %d)" % index
            return "at index %d" % index
        if node == int(body["_head"]):
            return "at End"
        value = gdb.Value(node).cast(gdb.lookup_type("_XELZorListNode").pointer())["_value"]
        text = "at element %s" % _pointer_text(value)
        pair = _pair_policy(body["_allocator"]) if kind == "hash" else None
        if pair is not None and int(value) != 0:
            key, val = _pair(value)
            text += " (%s => %s)" % (_pointer_text(key), _pointer_text(val))
        return text


def _pointer_text(value):
    return "0x%x" % int(value)


# --- Typed containers --------------------------------------------------------------------
# A typed container (XELZorTyped::Vector<T>, List<T>, Hash<T>, HashMap<K, V>, HashMultiMap<K, V>)
# holds a pointer to its untyped handle (_h; null once moved from) and whether it owns it (a
# view does not). It prints as its elements of type T (the maps: key => value), read from the
# handle's body as the layer stores them:
#   - a borrowed element (T a pointer) is the slot's word itself;
#   - an owned element of a list lies where its descriptor puts it: in the node's slot when it
#     fits a word, else in a block whose address the slot holds;
#   - an owned element of a vector is held in its slot;
#   - a set's element and a map's entry (its key, then its value) lie in the node's slot when
#     they fit one, else in the block whose address the slot holds (bodies of a descriptor);
#   - an owned element kept as a heap object (a policy of the layer's own with _Get) is the
#     object the word points to.

_TYPED_FAMILIES = {
    "Vector": (VectorPrinter, 1),
    "List": (ListPrinter, 1),
    "Hash": (HashPrinter, 1),
    "HashMap": (HashMapPrinter, 2),
    "HashMultiMap": (HashMultiMapPrinter, 2),
}


def _typed_store(policy):
    """Whether a side's policy stores through a function of the typed layer (an element made
    by it), rather than through the library's own (a word kept as it is)."""
    store = policy["_Store"]
    return int(store) != 0 and "XELZorTyped::" in store.format_string(raw=True, symbols=True)


_STD_STRING = re.compile(r"std::(__cxx11::)?basic_string<char, std::char_traits<char>, std::allocator<char> ?>")


def _type_name(element_type):
    """A type's name as users spell it: std::string for the standard string."""
    return _STD_STRING.sub("std::string", str(element_type))


def _at(address, element_type):
    """The object of type element_type at an address."""
    return gdb.Value(address).cast(element_type.pointer()).dereference()


class TypedPrinter:
    """A typed container: its elements of type T, read through its untyped handle."""

    def __init__(self, value, family):
        self._value = value
        self._family = family
        untyped, self._arity = _TYPED_FAMILIES[family]
        t = value.type.strip_typedefs()
        self._types = [t.template_argument(i) for i in range(self._arity)]
        self._handle = None
        self._untyped = None
        if int(value["_h"]) != 0:
            self._handle = value["_h"].dereference()
            self._untyped = untyped(self._handle)

    def _name(self):
        return "XELZorTyped::%s<%s>" % (self._family, ", ".join(_type_name(t) for t in self._types))

    def to_string(self):
        if self._untyped is None:
            return "%s (moved-from, no handle) of size 0" % self._name()
        untyped = self._untyped
        if untyped._body is None:
            return "%s (%s)" % (self._name(), untyped._problem)
        notes = [] if bool(self._value["_owns"]) else ["view"]
        shared = int(untyped._body["_refCount"]) - 1
        if shared:
            notes.append("shared %d" % shared)
        if int(self._handle["_content"]) == 0:
            notes.append("ReadOnly")
        return "%s%s of size %s" % (self._name(), " (%s)" % ", ".join(notes) if notes else "", untyped.size_text())

    def display_hint(self):
        return "map" if self._arity == 2 else "array"

    def children(self):
        untyped = self._untyped
        if untyped is None or untyped._body is None:
            return
        if self._family == "Vector":
            # Slots hold the element itself (in place, or a borrowed pointer), or the address
            # of a heap object of the layer's.
            element_type = self._types[0]
            heap = _typed_store(untyped._body["_allocator"]) and not untyped._in_blocks
            for index in range(untyped._count):
                slot = untyped._first + index * untyped._size_of
                yield "[%d]" % index, _at(int(_word(slot)) if heap else slot, element_type)
            return
        if self._family == "List" and self._types[0].strip_typedefs().code != gdb.TYPE_CODE_PTR:
            # An owned element of a list made from its type's descriptor: in the node's slot
            # when it fits a word (size and alignment), else in a block whose address the slot
            # holds.
            element_type = self._types[0]
            word = _void_p()
            in_slot = element_type.sizeof <= word.sizeof and element_type.alignof <= word.alignof
            for index, node in enumerate(_list_nodes(untyped._ring)):
                value = node["_value"]
                yield "[%d]" % index, _at(int(value.address) if in_slot else int(value), element_type)
            return
        if self._family == "List":
            # A node's _value is the element's block (no _Get), the address of a heap object
            # of the layer's, or the element itself (a borrowed pointer).
            element_type = self._types[0]
            policy = untyped._ring["_allocator"]
            in_word = not _in_blocks(policy) and not _typed_store(policy)
            for index, node in enumerate(_list_nodes(untyped._ring)):
                value = node["_value"]
                yield "[%d]" % index, _at(int(value.address) if in_word else int(value), element_type)
            return
        # A set's, map's or multimap's body is made from the element's descriptor: the element
        # (a map's Entry, its key first) lies in the node's slot when it fits one, else in the
        # block whose address the slot holds.
        in_slot = bool(untyped._ring["_inSlot"])
        addresses = [
            int(node["_value"].address) if in_slot else int(node["_value"]) for node in _list_nodes(untyped._ring)
        ]
        if self._arity == 1:
            for index, address in enumerate(addresses):
                yield "[%d]" % index, _at(address, self._types[0])
            return
        key_type, value_type = self._types
        align = value_type.strip_typedefs().alignof
        value_offset = (key_type.strip_typedefs().sizeof + align - 1) // align * align
        for index, address in enumerate(addresses):
            yield "[%d].key" % index, _at(address, key_type)
            yield "[%d].value" % index, _at(address + value_offset, value_type)


def _typed_printer(family):
    return lambda value: TypedPrinter(value, family)


def build_printer():
    printer = gdb.printing.RegexpCollectionPrettyPrinter("ZorInterfaces")
    printer.add_printer("XELZorVector", "^XELZorVector$", VectorPrinter)
    printer.add_printer("XELZorList", "^XELZorList$", ListPrinter)
    printer.add_printer("XELZorHash", "^XELZorHash$", HashPrinter)
    printer.add_printer("XELZorHashMap", "^XELZorHashMap$", HashMapPrinter)
    printer.add_printer("XELZorHashMultiMap", "^XELZorHashMultiMap$", HashMultiMapPrinter)
    printer.add_printer("XELZorIterator", "^XELZorIterator$", IteratorPrinter)
    for family in _TYPED_FAMILIES:
        printer.add_printer("XELZorTyped::" + family, "^XELZorTyped::%s<.*>$" % family, _typed_printer(family))
    return printer


def register(objfile=None):
    """Registers the printers for an objfile (the library, when auto-loaded), or for every
    program when objfile is None."""
    gdb.printing.register_pretty_printer(objfile, build_printer(), replace=True)


if __name__ == "__main__":
    # Sourced by hand: for every program of this session.
    register(None)
