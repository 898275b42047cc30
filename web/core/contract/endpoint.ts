// One declaration per service endpoint: method, path template, what goes in and what comes back.
// The page checks every answer against `response`; the stand-in service registers its routes from
// the same declarations and checks what it receives and what it sends, so the two cannot drift.
// Files in this folder are shared with the stand-in (a Node program): plain TypeScript and zod
// only, relative imports with the `.js` suffix, no DOM and no React.
import { config, type z } from 'zod/mini';
import { en } from 'zod/locales';

// The tree-shakable API carries no message texts of its own ("Invalid input" for every fault).
// The stand-in's 400 reasons, the import tool's report and any form field without its own text
// show zod's English messages, so every declaration loads them here, before anything is parsed.
config(en());

export type Method = 'GET' | 'POST' | 'PUT' | 'PATCH' | 'DELETE';

export interface Endpoint<
  Res extends z.ZodMiniType = z.ZodMiniType,
  Body extends z.ZodMiniType | undefined = z.ZodMiniType | undefined,
  Query extends z.ZodMiniType | undefined = z.ZodMiniType | undefined,
> {
  readonly method: Method;
  /** Template with `{name}` placeholders, e.g. "/exam-schedules/{scheduleId}". */
  readonly path: string;
  /** Shape of the JSON body; absent: the call sends none. */
  readonly body?: Body;
  /** Shape of the query string (values as text, coerced by the schema). */
  readonly query?: Query;
  /** Shape of the `data` member of the success envelope. */
  readonly response: Res;
}

export function endpoint<
  Res extends z.ZodMiniType,
  Body extends z.ZodMiniType | undefined = undefined,
  Query extends z.ZodMiniType | undefined = undefined,
>(declaration: Endpoint<Res, Body, Query>): Endpoint<Res, Body, Query> {
  return declaration;
}

/** What the page receives (after parsing). */
export type AnswerOf<E extends Endpoint> = z.output<E['response']>;
/** What the stand-in may hand back (before parsing). */
export type ReplyOf<E extends Endpoint> = z.input<E['response']>;
type BodySchemaOf<E> =
  E extends Endpoint<z.ZodMiniType, infer B, z.ZodMiniType | undefined> ? B : never;
type QuerySchemaOf<E> =
  E extends Endpoint<z.ZodMiniType, z.ZodMiniType | undefined, infer Q> ? Q : never;
/** What a caller sends as the body. */
export type BodyOf<E extends Endpoint> =
  BodySchemaOf<E> extends z.ZodMiniType ? z.input<BodySchemaOf<E>> : never;
/** The body as the stand-in sees it after validation. */
export type ParsedBodyOf<E extends Endpoint> =
  BodySchemaOf<E> extends z.ZodMiniType ? z.output<BodySchemaOf<E>> : undefined;
/** The query as the stand-in sees it after validation. */
export type ParsedQueryOf<E extends Endpoint> =
  QuerySchemaOf<E> extends z.ZodMiniType ? z.output<QuerySchemaOf<E>> : undefined;

/** Names of the placeholders of a path template. */
export function pathParamNames(template: string): string[] {
  return [...template.matchAll(/\{([A-Za-z_][A-Za-z0-9_]*)\}/g)].map((m) => m[1] as string);
}

/** The template in the router's `:name` form. */
export function routerPath(template: string): string {
  return template.replace(/\{([A-Za-z_][A-Za-z0-9_]*)\}/g, ':$1');
}
