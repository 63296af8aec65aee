// The files of a changelist detail record, read from its numbered fields.
import { field, type P4Record } from "../shared/file-record";

export interface DescribedFile {
  depotFile: string;
  action: string;
  rev: string;
}

export function describeFiles(record: P4Record): DescribedFile[] {
  const files: DescribedFile[] = [];
  for (let n = 0; ; n++) {
    const depotFile = field(record, `depotFile${n}`);
    if (!depotFile) return files;
    files.push({
      depotFile,
      action: field(record, `action${n}`) || "edit",
      rev: field(record, `rev${n}`),
    });
  }
}
