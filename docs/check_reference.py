#!/usr/bin/env python3
"""Checks the API reference that Doxygen wrote as XML (GENERATE_XML) for members documented
with another member's text, which Doxygen does silently when a member group is not closed
where it ends (its text is then spread over every member up to the end of the class):

  - a member group (@name ... @{ ... @}) must not hold members of different access (a public
    member and the protected body, say);
  - two members of one class or header must not share a description unless they are members
    of one group of the same kind (a group's text spread over the functions it was written for).

Usage: check_reference.py <xml-dir>. Prints each fault and exits 1 when there is one.
"""
import glob
import os
import sys
import xml.etree.ElementTree as ET


def text(node):
    return " ".join("".join(node.itertext()).split()) if node is not None else ""


def signature(compound, member):
    return "%s::%s%s" % (compound, member.findtext("name"), member.findtext("argsstring") or "")


def check(xml_dir):
    faults = []
    for path in sorted(glob.glob(os.path.join(xml_dir, "*.xml"))):
        root = ET.parse(path).getroot()
        for compound in root.iter("compounddef"):
            name = compound.findtext("compoundname")
            by_text = {}
            for section in compound.iter("sectiondef"):
                group = section.findtext("header") if section.get("kind") == "user-defined" else None
                members = section.findall("memberdef")
                access = sorted({m.get("prot") for m in members})
                if group is not None and len(access) > 1:
                    faults.append("%s: the group \"%s\" holds %s members: %s (is it closed where it ends?)" % (
                        name, group, " and ".join(access),
                        ", ".join("%s %s" % (m.get("prot"), signature(name, m)) for m in members)))
                for m in members:
                    description = (text(m.find("briefdescription")) + " " + text(m.find("detaileddescription"))).strip()
                    if description:
                        by_text.setdefault(description, []).append((group, m.get("kind"), m))
            for description, owners in by_text.items():
                if len(owners) < 2:
                    continue
                groups = {g for g, _, _ in owners}
                kinds = {k for _, k, _ in owners}
                if len(groups) == 1 and None not in groups and len(kinds) == 1:
                    continue
                faults.append("%s: %d members share one description (\"%s\"): %s" % (
                    name, len(owners), description[:60] + ("..." if len(description) > 60 else ""),
                    ", ".join(signature(name, m) for _, _, m in owners)))
    return faults


def main():
    if len(sys.argv) != 2 or not os.path.isdir(sys.argv[1]):
        sys.exit(__doc__)
    faults = check(sys.argv[1])
    for fault in faults:
        print(fault)
    if faults:
        print("%d fault(s) in the API reference (%s)" % (len(faults), sys.argv[1]))
        sys.exit(1)
    print("API reference: no member documented with another member's text")


if __name__ == "__main__":
    main()
