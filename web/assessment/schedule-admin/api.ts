import { call } from '../../core/api';
import { grantExtraAttempt } from '../../core/contract/exams';
import {
  createSchedule,
  deleteSchedule,
  listScheduleGrants,
  listStaffSchedules,
  revokeExtraAttempt,
  staffScheduleById,
  updateSchedule,
  type ScheduleBody,
  type ScheduleType,
} from '../../core/contract/scheduleAdmin';
import { listStudents } from '../../core/contract/students';
import { listTests } from '../../core/contract/tests';
import { queryKeys } from '../../core/query';

export const scheduleKeys = {
  lists: ['exam-schedules'] as const,
  list: (type: ScheduleType | 'all') => ['exam-schedules', type] as const,
  detail: (id: string) => ['exam-schedule', id] as const,
  grants: (id: string) => ['exam-schedule-grants', id] as const,
  students: ['users', 'students'] as const,
  tests: queryKeys.tests.list(),
};

export const fetchSchedules = (type: ScheduleType | 'all', signal?: AbortSignal) =>
  call(listStaffSchedules, {
    query: { limit: 100, ...(type === 'all' ? {} : { type }) },
    signal,
  });

export const fetchSchedule = (scheduleId: string, signal?: AbortSignal) =>
  call(staffScheduleById, { params: { scheduleId }, signal });

export const fetchGrants = (scheduleId: string, signal?: AbortSignal) =>
  call(listScheduleGrants, { params: { scheduleId }, signal });

export const fetchStudents = (signal?: AbortSignal) => call(listStudents, { query: {}, signal });

export const fetchTestChoices = (signal?: AbortSignal) =>
  call(listTests, { query: { limit: 100 }, signal });

export const postSchedule = (body: ScheduleBody) => call(createSchedule, { body });

export const patchSchedule = (scheduleId: string, body: ScheduleBody) =>
  call(updateSchedule, { params: { scheduleId }, body });

export const removeSchedule = (scheduleId: string) =>
  call(deleteSchedule, { params: { scheduleId } });

export const grantAttempt = (scheduleId: string, studentId: string) =>
  call(grantExtraAttempt, { params: { scheduleId, studentId } });

export const revokeAttempt = (scheduleId: string, studentId: string) =>
  call(revokeExtraAttempt, { params: { scheduleId, studentId } });
