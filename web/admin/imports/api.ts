// The three import calls. Started for a given organization, each call first asks for a token
// scoped to it, so a long-running import keeps following the right organization even when the
// session's own context changes meanwhile. Tokens live only in these calls, never in storage.
import { call, checkAnswer, requestAnswer, requestText } from '../../core/api';
import {
  getImport,
  importErrorReport,
  importToken,
  startImport,
  type ImportDelimiter,
  type ImportJob,
  type ImportKind,
} from '../../core/contract/imports';
import { servicePath } from '../../core/paths';

/** The token option of a call: none (the session's own) without an organization. */
async function tokenFor(orgId: string | undefined): Promise<{ token?: string }> {
  if (!orgId) return {};
  const { accessToken } = await call(importToken, { body: { orgId } });
  return { token: accessToken };
}

export async function uploadImport(input: {
  orgId?: string;
  kind: ImportKind;
  delimiter: ImportDelimiter;
  file: File;
}): Promise<ImportJob> {
  const auth = await tokenFor(input.orgId);
  const form = new FormData();
  form.append('importerType', input.kind);
  form.append('delimiter', input.delimiter);
  form.append('file', input.file, input.file.name);
  const answer = await requestAnswer(startImport.path, { method: 'POST', formData: form, ...auth });
  return checkAnswer(startImport.response, answer, `POST ${startImport.path}`);
}

export async function fetchImportJob(orgId: string | undefined, id: string): Promise<ImportJob> {
  const auth = await tokenFor(orgId);
  return call(getImport, { params: { id }, ...auth });
}

export async function fetchErrorReport(orgId: string | undefined, id: string): Promise<string> {
  const auth = await tokenFor(orgId);
  return requestText(servicePath(importErrorReport.path, { id }), auth);
}
